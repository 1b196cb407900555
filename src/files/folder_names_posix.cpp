#include <dirent.h>

#include <cerrno>

#include "files/folder_names.h"

namespace files::detail {

namespace {

sys::EntryKind KindOf(unsigned char type) {
  switch (type) {
    case DT_REG: return sys::EntryKind::kFile;
    case DT_DIR: return sys::EntryKind::kFolder;
    case DT_LNK: return sys::EntryKind::kLink;
    case DT_UNKNOWN: return sys::EntryKind::kMissing;
    default: return sys::EntryKind::kOther;
  }
}

}  // namespace

int ReadFolderNames(const std::string& folder, std::vector<ListedName>& names) {
  names.clear();
  DIR* d = ::opendir(folder.c_str());
  if (!d) return errno;
  errno = 0;
  while (dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back({name, KindOf(e->d_type)});
  }
  const int err = errno;
  ::closedir(d);
  return err;
}

std::string SpeltAsOnDisk(const std::string& path) { return path; }

}  // namespace files::detail
