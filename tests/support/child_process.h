#pragma once
// Starts a program of the build folder on Windows as a shell there starts it: from a wide
// command line, stdout and stderr as pipes, under a time limit (child_process_windows.cpp; no
// windows.h here, whose macros would rename the picture model's RGB and SRCCOPY).

#include <string>
#include <vector>

namespace child_process {

struct Result {
  int status = -1;  // the exit status; -1 when the program did not start or ran out of time
  bool timedOut = false;
  std::string out, err;
};

// The path of a program in the folder of the running test program.
std::wstring Beside(const std::wstring& name);

// A command line that gives a program exactly these arguments (UTF-8), quoted as the C runtime
// and CommandLineToArgvW take them apart.
std::wstring CommandLine(const std::wstring& program, const std::vector<std::string>& args);

// Runs commandLine (its first word the program). closeStdout: the program is started without
// a stdout handle, as a caller that closed it starts it. Killed after two minutes.
Result Run(const std::wstring& commandLine, bool closeStdout = false);

}  // namespace child_process
