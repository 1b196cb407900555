#pragma once
// The application's icon (icons/icon_pictures.h) as the system's icon: the window's, in its
// title bar and task bar.

#include "app_windows/win32.h"
#include "icons/icon_pictures.h"

namespace app_windows {

// Null when the system has no room for it.
HICON MakeIcon(const icon_pictures::Picture& picture);

}  // namespace app_windows
