#pragma once
// A file named on the window's command line, as the open dialog would hand it over.

#include <string>

namespace app_windows {

// The full path of the file, taken from the working folder when it is relative; as given when
// the system cannot make one.
std::string FullPath(const std::string& utf8);

}  // namespace app_windows
