#include "app_windows/error_box.h"

#include <algorithm>

#include "platform/wide_text.h"
#include "layout/application_title.h"

namespace app_windows {

std::wstring ApplicationTitle() {
  std::wstring path(32768, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), DWORD(path.size())));
  std::replace(path.begin(), path.end(), L'\\', L'/');
  const std::u16string title = layout::ApplicationTitle(
      std::u16string_view(reinterpret_cast<const char16_t*>(path.data()), path.size()), [](std::u16string_view text) {
        std::u16string lowered(text);
        if (!lowered.empty()) CharLowerBuffW(reinterpret_cast<wchar_t*>(lowered.data()), DWORD(lowered.size()));
        return lowered;
      });
  return std::wstring(reinterpret_cast<const wchar_t*>(title.data()), title.size());
}

void ShowErrorBox(HWND owner, const std::string& utf8Text) {
  MessageBoxW(owner, platform::WideFromUtf8(utf8Text).c_str(), ApplicationTitle().c_str(), MB_OK | MB_ICONERROR);
}

void ShowInformationBox(HWND owner, const std::string& utf8Text) {
  MessageBoxW(owner, platform::WideFromUtf8(utf8Text).c_str(), ApplicationTitle().c_str(), MB_OK | MB_ICONINFORMATION);
}

}  // namespace app_windows
