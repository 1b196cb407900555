#pragma once
// The names a folder holds, as the system lists them (inside src/files only).

#include <string>
#include <vector>

#include "files/system_calls.h"

namespace files::detail {

struct ListedName {
  std::string name;
  sys::EntryKind kind = sys::EntryKind::kMissing;  // as the listing tells it; kMissing: it does not
};

// Every entry but "." and "..", in the order of the listing. 0 or the system's error.
int ReadFolderNames(const std::string& folder, std::vector<ListedName>& names);

// An existing path with its last part spelt as its folder holds it: the path itself where
// names are found only as spelt (POSIX); on Windows, which finds names in any letter case,
// the entry's own spelling.
std::string SpeltAsOnDisk(const std::string& path);

}  // namespace files::detail
