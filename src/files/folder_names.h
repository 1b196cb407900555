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

}  // namespace files::detail
