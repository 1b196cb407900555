#include "files/path_text.h"

#include <filesystem>

#include "files/path_parts.h"

namespace files {

namespace fs = std::filesystem;

// Paths are UTF-8 text inside the program; the system's own form only at the door.
fs::path detail::PathOf(const std::string& text) {
  return fs::path(std::u8string(text.begin(), text.end()));
}

std::string detail::TextOf(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::string FileNameOf(const std::string& path) { return detail::TextOf(detail::PathOf(path).filename()); }

std::string ParentFolderOf(const std::string& path) {
  const fs::path parent = detail::PathOf(path).parent_path();
  return parent.empty() ? "." : detail::TextOf(parent);
}

std::string StemOf(const std::string& path) { return detail::TextOf(detail::PathOf(path).stem()); }

std::string JoinPath(const std::string& folder, const std::string& below) {
  return below.empty() ? folder : detail::TextOf(detail::PathOf(folder) / detail::PathOf(below));
}

}  // namespace files
