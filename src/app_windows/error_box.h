#pragma once
// The error box: modal to the window, with the stop icon, the message and one OK button, headed
// by the application's title.

#include <string>

#include "app_windows/win32.h"

namespace app_windows {

// The title of the running program (layout/application_title.h): "Szenkonv" for szenkonv.exe.
std::wstring ApplicationTitle();

void ShowErrorBox(HWND owner, const std::string& utf8Text);
// The same box with the information icon: the help and the version.
void ShowInformationBox(HWND owner, const std::string& utf8Text);

}  // namespace app_windows
