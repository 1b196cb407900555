#include "app_windows/wide_text.h"

#include "app_windows/win32.h"
// After win32.h, which it builds on.
#include <shellapi.h>

namespace app_windows {

std::string Utf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(size_t(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::wstring Wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
  std::wstring out(size_t(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), out.data(), n);
  return out;
}

std::vector<std::string> ProgramArguments() {
  int count = 0;
  LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> utf8;
  if (args == nullptr) return utf8;
  for (int i = 1; i < count; ++i) utf8.push_back(Utf8(args[i]));
  LocalFree(args);
  return utf8;
}

std::string FullPath(const std::string& utf8) {
  const std::wstring given = Wide(utf8);
  std::wstring full(32768, L'\0');
  const DWORD n = GetFullPathNameW(given.c_str(), DWORD(full.size()), full.data(), nullptr);
  if (n == 0 || n >= full.size()) return utf8;
  full.resize(n);
  return Utf8(full);
}

}  // namespace app_windows
