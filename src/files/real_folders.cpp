#include "files/real_folders.h"

#include <filesystem>

#include "files/path_parts.h"
#include "files/system_calls.h"

namespace files {

namespace fs = std::filesystem;

std::string RealFolder(const std::string& folder) {
  std::error_code ec;
  const fs::path given = detail::PathOf(folder.empty() ? "." : folder);
  fs::path real = fs::weakly_canonical(given, ec);
  if (ec) real = fs::absolute(given, ec).lexically_normal();
  return detail::TextOf(real);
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
    sys::EntryInfo info;
    if (sys::StatPath(real, info, true) == 0 && info.kind == sys::EntryKind::kFolder)
      it->second.append("@").append(std::to_string(info.volume)).append(":").append(std::to_string(info.id));
    else
      it->second = real;
  }
  return it->second;
}

bool SameEntry(const std::string& a, const std::string& b) {
  std::error_code ec;
  return fs::equivalent(detail::PathOf(a), detail::PathOf(b), ec);
}

std::string FolderBelow(const std::string& folder, const std::string& given) {
  std::error_code ec;
  const fs::path below = fs::relative(detail::PathOf(folder), detail::PathOf(given), ec);
  return below == "." ? std::string() : detail::TextOf(below);
}

}  // namespace files
