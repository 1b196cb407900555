#pragma once
// Windows speaks UTF-16, the engine UTF-8.

#include <string>
#include <string_view>
#include <vector>

namespace app_windows {

std::string Utf8(std::wstring_view text);
std::wstring Wide(std::string_view utf8);

// The program's command line without the program's own name, each argument in UTF-8.
std::vector<std::string> ProgramArguments();

// The full path of a file named on the command line, taken from the working folder when it is
// relative; as given when the system cannot make one.
std::string FullPath(const std::string& utf8);

}  // namespace app_windows
