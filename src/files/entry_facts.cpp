#include "files/entry_facts.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "files/files.h"

namespace files {

namespace fs = std::filesystem;

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

int WhyMissing(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0) return 0;
  if (errno != ENOENT) return errno;
  const std::string resolved = Resolve(path);
  return resolved != path && ::lstat(resolved.c_str(), &st) == 0 ? 0 : ENOENT;
}

std::optional<uint64_t> SizeOf(const std::string& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  return ec ? std::nullopt : std::optional<uint64_t>(size);
}

std::string PathOfError(const std::system_error& error) {
  const auto* fsError = dynamic_cast<const fs::filesystem_error*>(&error);
  return fsError ? fsError->path1().string() : std::string();
}

}  // namespace files
