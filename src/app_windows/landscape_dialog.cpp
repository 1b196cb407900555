#include "app_windows/landscape_dialog.h"

#include "app_windows/wide_text.h"
#include "layout/window_texts.h"

namespace app_windows {

std::optional<std::string> RunLandscapeDialog(HWND owner, const std::string& lastChoice) {
  const std::wstring title = Wide(layout::kDialogTitle);
  // Description and patterns, each ended by a null, the list by a second one.
  std::wstring filter = Wide(layout::kLandscapeFilter);
  filter += L'\0';
  filter += Wide(layout::kLandscapePatterns);
  filter += L'\0';
  std::wstring folder = Wide(lastChoice);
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
  return Utf8(file);
}

}  // namespace app_windows
