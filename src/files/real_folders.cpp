#include "files/real_folders.h"

#include <sys/stat.h>

#include <filesystem>

namespace files {

namespace fs = std::filesystem;

std::string RealFolder(const std::string& folder) {
  std::error_code ec;
  fs::path real = fs::weakly_canonical(folder.empty() ? "." : folder, ec);
  if (ec) real = fs::absolute(folder, ec).lexically_normal();
  return real.string();
}

std::string RealFolders::Of(const std::string& folder) {
  std::lock_guard lock(mutex_);
  const auto it = resolved_.find(folder);
  if (it != resolved_.end()) return it->second;
  return resolved_.emplace(folder, RealFolder(folder)).first->second;
}

std::string RealFolders::Key(const std::string& folder) {
  const std::string real = Of(folder);
  std::lock_guard lock(mutex_);
  const auto [it, added] = keys_.try_emplace(real);
  if (added) {
    struct stat st;
    it->second = ::stat(real.c_str(), &st) == 0 && S_ISDIR(st.st_mode)
                     ? "@" + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino)
                     : real;
  }
  return it->second;
}

bool SameEntry(const std::string& a, const std::string& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

std::string FolderBelow(const std::string& folder, const std::string& given) {
  std::error_code ec;
  const fs::path below = fs::relative(folder, given, ec);
  return below == "." ? std::string() : below.string();
}

}  // namespace files
