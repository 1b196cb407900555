#pragma once
// The parts of a path, told from its text alone (nothing is looked up on disk).

#include <string>

namespace files {

// "a/b/c.bmp" -> "c.bmp"
std::string FileNameOf(const std::string& path);
// "a/b/c.bmp" -> "a/b"; "c.bmp" -> "."
std::string ParentFolderOf(const std::string& path);
// "a/b/c.bmp" -> "c"
std::string StemOf(const std::string& path);
// "a" and "b/c" -> "a/b/c"; an empty part adds nothing.
std::string JoinPath(const std::string& folder, const std::string& below);

}  // namespace files
