#pragma once
// The message an error raised by a handler shows in the error box (before the full-stop rule).

#include <exception>
#include <string>

// The program's errors and other standard exceptions give their own text (UTF-8); running
// out of memory gives "Systemressourcen erschöpft."; anything else a generic text.
std::string ErrorMessage(std::exception_ptr error);
