#pragma once
// How a file name appears in a message: a name a terminal could take for commands (an escape
// sequence, a newline, bytes that are no text) is shown quoted as `ls` quotes it for a shell,
// e.g. 'a'$'\033''b.bmp'; every other name is shown as it is. On Windows every name is shown as
// Windows users write it, a control character as "?". The window's error box and the batch
// command's lines go through the same rule.

#include <string>

namespace errors {

std::string ShownName(const std::string& name);

}  // namespace errors
