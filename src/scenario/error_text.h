#pragma once
// The one way from an error to the text the user reads: the window's error box, the batch
// command's error lines and its --json "error" all take their text from here.

#include <exception>
#include <string>

namespace scenario {

// Without a file: the message as the window's error box shows it (before its full-stop rule).
// With the file that was being worked on: "<file>: <message>", the message saying what the
// batch command's user needs beyond the box's text: a JPEG error explained in German, a write
// that failed as the file that could not be written and why.
// - the program's errors give their own text; running out of memory "Systemressourcen erschöpft.";
// - a system error (std::system_error, std::filesystem) the German text of its code, after
//   the path it names;
// - any other exception its own text, and anything else "Unbekannter Fehler".
// File names are shown as errors::ShownName shows them.
std::string ErrorText(std::exception_ptr error, const std::string& file = {});

}  // namespace scenario
