#pragma once
// The arguments the program was started with, as UTF-8 whatever the system's code page.

#include <string>
#include <vector>

namespace platform {

// The arguments after the program's own name. On Windows they are taken from the wide command
// line (the narrow argv holds only what the ANSI code page can say); elsewhere argv as it is.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace platform
