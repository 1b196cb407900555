#include "files/folder_entries.h"

#include <algorithm>
#include <cerrno>

#include "files/folder_names.h"
#include "files/path_text.h"
#include "files/system_calls.h"

namespace files {

int ListFolder(const std::string& folder, std::vector<FolderEntry>& entries) {
  entries.clear();
  std::vector<detail::ListedName> names;
  if (const int err = detail::ReadFolderNames(folder, names); err != 0) return err;
  std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  for (detail::ListedName& listed : names) {
    FolderEntry entry{JoinPath(folder, listed.name), listed.name};
    sys::EntryInfo info;
    // Listed, but nothing in it may be opened: said once for the folder.
    if (entries.empty() && sys::StatPath(entry.path, info, false) == EACCES) return EACCES;
    sys::EntryKind kind = listed.kind;
    if (kind == sys::EntryKind::kMissing) kind = sys::StatPath(entry.path, info, false) == 0 ? info.kind : kind;
    entry.folder = kind == sys::EntryKind::kFolder;
    entry.file = kind == sys::EntryKind::kFile || (kind == sys::EntryKind::kLink && sys::StatPath(entry.path, info, true) == 0 &&
                                                    info.kind == sys::EntryKind::kFile);
    entries.push_back(std::move(entry));
  }
  return 0;
}

}  // namespace files
