#pragma once
// What a folder holds, for a search through folders.

#include <string>
#include <vector>

namespace files {

struct FolderEntry {
  std::string path;    // the folder's path as given, joined with the entry's name
  std::string name;
  bool file = false;   // a regular file, a link to one included
  bool folder = false; // a folder reached without a link
};

// The entries of folder in byte order of their paths. Returns 0, or the system's error code
// when the folder cannot be read: access denied, a path too long, a folder gone meanwhile,
// and a folder that may be read but not searched (its names are listed, yet none of them
// could be opened: said once for the folder instead of once for each entry).
int ListFolder(const std::string& folder, std::vector<FolderEntry>& entries);

}  // namespace files
