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

std::string Narrow(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string narrow(size_t(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), narrow.data(), size, nullptr, nullptr);
  return narrow;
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

std::wstring InHeldFolder(int dirFd, const std::string& name, int& err) {
  const std::wstring* folder = PathOf(dirFd);
  if (folder == nullptr) {
    err = EBADF;
    return {};
  }
  const std::wstring wideName = Wide(name, err);
  if (err != 0) return {};
  if (!folder->empty() && folder->back() == L'\\') return *folder + wideName;
  return *folder + L'\\' + wideName;
}

}  // namespace files::win
