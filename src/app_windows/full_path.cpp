#include "app_windows/full_path.h"

#include "app_windows/win32.h"
#include "platform/wide_text.h"

namespace app_windows {

std::string FullPath(const std::string& utf8) {
  const std::wstring given = platform::WideFromUtf8(utf8);
  std::wstring full(32768, L'\0');
  const DWORD n = GetFullPathNameW(given.c_str(), DWORD(full.size()), full.data(), nullptr);
  if (n == 0 || n >= full.size()) return utf8;
  full.resize(n);
  return platform::Utf8FromWide(full);
}

}  // namespace app_windows
