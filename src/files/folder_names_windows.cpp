#include <cerrno>

#include "files/folder_names.h"
#include "files/windows_system.h"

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
    if (name != L"." && name != L"..") names.push_back({win::Narrow(name), KindOf(found)});
  } while (::FindNextFileW(search, &found));
  const DWORD code = ::GetLastError();
  ::FindClose(search);
  return code == ERROR_NO_MORE_FILES ? 0 : win::ErrnoOf(code);
}

}  // namespace files::detail
