#include <cerrno>

#include "files/folder_names.h"
#include "files/path_parts.h"
#include "files/windows_system.h"
#include "platform/wide_text.h"

namespace files::detail {

namespace {

sys::EntryKind KindOf(const WIN32_FIND_DATAW& found) {
  if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
      (found.dwReserved0 == IO_REPARSE_TAG_SYMLINK || found.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT))
    return sys::EntryKind::kLink;
  return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? sys::EntryKind::kFolder : sys::EntryKind::kFile;
}

}  // namespace

int ReadFolderNames(const std::string& folder, std::vector<ListedName>& names) {
  names.clear();
  sys::EntryInfo info;
  if (const int err = sys::StatPath(folder, info, true); err != 0) return err;
  if (info.kind != sys::EntryKind::kFolder) return ENOTDIR;
  int err = 0;
  std::wstring pattern = win::LongPath(folder, err);
  if (err != 0) return err;
  pattern += pattern.back() == L'\\' ? L"*" : L"\\*";
  WIN32_FIND_DATAW found;
  const HANDLE search =
      ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD code = ::GetLastError();
    return code == ERROR_FILE_NOT_FOUND ? 0 : win::ErrnoOf(code);  // an empty folder (a root)
  }
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back({platform::Utf8FromWide(name), KindOf(found)});
  } while (::FindNextFileW(search, &found));
  const DWORD code = ::GetLastError();
  ::FindClose(search);
  return code == ERROR_NO_MORE_FILES ? 0 : win::ErrnoOf(code);
}

namespace {

// The entry's own name when it is name in another letter case, else name.
std::string OwnSpelling(const std::string& path, const std::string& name) {
  int err = 0;
  const std::wstring wide = win::LongPath(path, err);
  if (err != 0) return name;
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileExW(wide.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return name;
  ::FindClose(search);
  const std::string onDisk = platform::Utf8FromWide(found.cFileName);
  // Only another letter case of the name asked for (never a short 8.3 name for a long one).
  return UpperCase(onDisk) == UpperCase(name) ? onDisk : name;
}

}  // namespace

std::string SpeltAsOnDisk(const std::string& path) {
  // Each part after the root, the separators as given.
  std::string spelt = path.substr(0, RootLength(path));
  for (size_t pos = spelt.size(); pos < path.size();) {
    size_t end = path.find_first_of(kSeparators, pos);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(pos, end - pos);
    spelt += part.empty() || part == "." || part == ".." ? part : OwnSpelling(path.substr(0, end), part);
    if (end < path.size()) spelt += path[end];
    pos = end + 1;
  }
  return spelt;
}

}  // namespace files::detail
