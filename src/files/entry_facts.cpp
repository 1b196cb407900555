#include "files/entry_facts.h"

#include <cerrno>
#include <filesystem>

#include "files/files.h"
#include "files/path_parts.h"
#include "files/system_calls.h"

namespace files {

bool IsFolder(const std::string& path) {
  sys::EntryInfo info;
  return sys::StatPath(path, info, true) == 0 && info.kind == sys::EntryKind::kFolder;
}

int WhyMissing(const std::string& path) {
  sys::EntryInfo info;
  const int err = sys::StatPath(path, info, false);
  if (err != ENOENT) return err;
  const std::string resolved = Resolve(path);
  return resolved != path && sys::StatPath(resolved, info, false) == 0 ? 0 : ENOENT;
}

std::optional<uint64_t> SizeOf(const std::string& path) {
  sys::EntryInfo info;
  if (sys::StatPath(path, info, true) != 0 || info.kind != sys::EntryKind::kFile) return std::nullopt;
  return info.size;
}

std::string PathOfError(const std::system_error& error) {
  const auto* fsError = dynamic_cast<const std::filesystem::filesystem_error*>(&error);
  return fsError ? detail::TextOf(fsError->path1()) : std::string();
}

}  // namespace files
