#pragma once
// The application's title, which heads the error box: the program file's name without its
// folder, cut at its first ".", the first character as it is and the rest in lower case
// ("/opt/bin/TOOL.EXE" gives "Tool"). In UTF-16, as both toolkits hold their texts; the lower
// case is the toolkit's.

#include <functional>
#include <string>
#include <string_view>

namespace layout {

// programPath with "/" between its folders; lower gives a text in lower case.
std::u16string ApplicationTitle(std::u16string_view programPath,
                                const std::function<std::u16string(std::u16string_view)>& lower);

}  // namespace layout
