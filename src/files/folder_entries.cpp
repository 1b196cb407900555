#include "files/folder_entries.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace files {

namespace fs = std::filesystem;

int ListFolder(const std::string& folder, std::vector<FolderEntry>& entries) {
  entries.clear();
  std::vector<fs::directory_entry> listed;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) listed.push_back(*it);
  if (ec) return ec.value();
  struct stat st;
  if (!listed.empty() && ::lstat(listed.front().path().c_str(), &st) != 0 && errno == EACCES) return EACCES;
  std::sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) { return a.path() < b.path(); });
  for (const fs::directory_entry& e : listed) {
    FolderEntry entry{e.path().string(), e.path().filename().string()};
    entry.file = e.is_regular_file(ec);
    entry.folder = !e.is_symlink(ec) && e.is_directory(ec);
    entries.push_back(std::move(entry));
  }
  return 0;
}

}  // namespace files
