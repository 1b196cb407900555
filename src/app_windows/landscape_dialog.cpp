#include "app_windows/landscape_dialog.h"

#include "platform/wide_text.h"
#include "layout/window_texts.h"

namespace app_windows {

std::optional<std::string> RunLandscapeDialog(HWND owner, const std::string& lastChoice) {
  const std::wstring title = platform::WideFromUtf8(layout::kDialogTitle);
  // Description and patterns, each ended by a null, the list by a second one.
  std::wstring filter = platform::WideFromUtf8(layout::kLandscapeFilter);
  filter += L'\0';
  filter += platform::WideFromUtf8(layout::kLandscapePatterns);
  filter += L'\0';
  std::wstring folder = platform::WideFromUtf8(lastChoice);
  folder.resize(folder.find_last_of(L"\\/") == std::wstring::npos ? 0 : folder.find_last_of(L"\\/"));
  std::wstring file(32768, L'\0');  // room for a long path
  OPENFILENAMEW dLad{};
  dLad.lStructSize = sizeof dLad;
  dLad.hwndOwner = owner;
  dLad.lpstrFilter = filter.c_str();
  dLad.nFilterIndex = 1;
  dLad.lpstrFile = file.data();
  dLad.nMaxFile = DWORD(file.size());
  dLad.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  dLad.lpstrTitle = title.c_str();
  // A typed name of a file that is not there comes back too; the load then says so.
  dLad.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_NOCHANGEDIR | OFN_DONTADDTORECENT;
  if (!GetOpenFileNameW(&dLad)) return std::nullopt;
  file.resize(file.find(L'\0'));
  return platform::Utf8FromWide(file);
}

}  // namespace app_windows
