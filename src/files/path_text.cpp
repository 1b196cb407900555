#include "files/path_text.h"

#include <filesystem>

namespace files {

namespace fs = std::filesystem;

std::string FileNameOf(const std::string& path) { return fs::path(path).filename().string(); }

std::string ParentFolderOf(const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  return parent.empty() ? "." : parent.string();
}

std::string StemOf(const std::string& path) { return fs::path(path).stem().string(); }

std::string JoinPath(const std::string& folder, const std::string& below) {
  return below.empty() ? folder : (fs::path(folder) / below).string();
}

}  // namespace files
