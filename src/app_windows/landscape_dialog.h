#pragma once
// The open dialog that picks a scenario's landscape picture: the system's own, titled and
// filtered as every window of the program does (layout/window_texts.h).

#include <optional>
#include <string>

#include "app_windows/win32.h"

namespace app_windows {

// The chosen file's full path in UTF-8, or nothing when cancelled. It opens in the folder of
// lastChoice when one is given (the last file chosen or loaded in this run).
std::optional<std::string> RunLandscapeDialog(HWND owner, const std::string& lastChoice);

}  // namespace app_windows
