#include <cerrno>

#include "files/windows_system.h"

namespace files::win {

std::wstring Wide(const std::string& text, int& err) {
  err = 0;
  if (text.empty()) return {};
  const int size = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), int(text.size()), nullptr, 0);
  if (size <= 0) {
    err = EILSEQ;
    return {};
  }
  std::wstring wide(size_t(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), int(text.size()), wide.data(), size);
  return wide;
}

std::wstring LongPath(const std::string& path, int& err) {
  std::wstring wide = Wide(path.empty() ? "." : path, err);
  if (err != 0) return {};
  if (wide.rfind(L"\\\\?\\", 0) == 0) return wide;  // already in that form: taken as it is
  // Absolute, with "." and ".." gone and "/" turned into "\"; the prefixed form is taken
  // literally by the system, so this is its only normalisation.
  const DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) {
    err = LastErrno();
    return {};
  }
  std::wstring full(size, L'\0');
  const DWORD length = ::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) {
    err = length == 0 ? LastErrno() : ENAMETOOLONG;
    return {};
  }
  full.resize(length);
  if (full.rfind(L"\\\\.\\", 0) == 0) return full;  // a device
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

namespace {

// Where the folder held open as handle is now, renamed or moved meanwhile or not.
bool CurrentPath(HANDLE handle, std::wstring& path) {
  for (const DWORD kind : {DWORD(FILE_NAME_NORMALIZED), DWORD(FILE_NAME_OPENED)}) {
    std::wstring buffer(MAX_PATH, L'\0');
    DWORD n = ::GetFinalPathNameByHandleW(handle, buffer.data(), DWORD(buffer.size()), kind | VOLUME_NAME_DOS);
    if (n >= buffer.size()) {
      buffer.resize(n);
      n = ::GetFinalPathNameByHandleW(handle, buffer.data(), DWORD(buffer.size()), kind | VOLUME_NAME_DOS);
    }
    if (n > 0 && n < buffer.size()) {
      buffer.resize(n);
      path = std::move(buffer);
      return true;
    }
  }
  return false;
}

}  // namespace

std::wstring InHeldFolder(int dirFd, const std::string& name, int& err) {
  const std::wstring* opened = PathOf(dirFd);
  if (opened == nullptr) {
    err = EBADF;
    return {};
  }
  const std::wstring wideName = Wide(name, err);
  if (err != 0) return {};
  // A name in the folder held, as a name relative to a descriptor is on POSIX: its path now,
  // the path it was opened by only where the system cannot tell that.
  std::wstring folder;
  if (!CurrentPath(HandleOf(dirFd), folder)) folder = *opened;
  if (!folder.empty() && folder.back() == L'\\') return folder + wideName;
  return folder + L'\\' + wideName;
}

}  // namespace files::win
