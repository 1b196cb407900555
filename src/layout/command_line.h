#pragma once
// The window program's command line, for every window of the program: szenkonv [--help |
// --version | [--] [FILE]]. It is read before the toolkit starts, so help and version need no
// display.

#include <string>
#include <vector>

namespace command_line {

struct Request {
  enum Action { kRun, kHelp, kVersion, kWrongUse } action = kRun;
  std::string file;   // kRun: the landscape to load at start, as given (empty: none)
  std::string error;  // kWrongUse: what was wrong, in German
};

// args without the program name.
Request Parse(const std::vector<std::string>& args);

// The help text, German, ending in a newline.
std::string Usage();

// What a wrong use shows: the fault and where the help is, two lines without the last newline.
std::string WrongUseMessage(const std::string& error);

// The one line printed when no display can be opened, without its newline.
std::string NoDisplayMessage();

}  // namespace command_line
