#pragma once
// Starts a program of the build folder as a shell on Windows starts it: from a wide command
// line, stdout and stderr as pipes, under a time limit.

#include <windows.h>

#include <string>
#include <thread>

namespace child_process {

struct Result {
  DWORD status = DWORD(-1);
  bool timedOut = false;
  std::string out, err;
};

// The folder of this test program, where the programs it starts lie too.
inline std::wstring OwnFolder() {
  wchar_t path[MAX_PATH * 4];
  const DWORD n = GetModuleFileNameW(nullptr, path, DWORD(std::size(path)));
  std::wstring own(path, n);
  return own.substr(0, own.find_last_of(L"\\/") + 1);
}

// Reads a pipe to its end on a thread of its own.
class PipeReader {
 public:
  explicit PipeReader(HANDLE pipe) : thread_([this, pipe] {
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) text_.append(buffer, got);
    CloseHandle(pipe);
  }) {}
  std::string Text() {
    thread_.join();
    return text_;
  }

 private:
  std::string text_;
  std::thread thread_;
};

// Runs commandLine (its first word the program); without stdout when closeStdout (the handle
// not given, as a caller that closed it starts the program). Killed after a minute.
inline Result Run(const std::wstring& commandLine, bool closeStdout = false) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE outRead, outWrite, errRead, errWrite;
  if (!CreatePipe(&outRead, &outWrite, &inherit, 0) || !CreatePipe(&errRead, &errWrite, &inherit, 0)) return {};
  SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = nullptr;
  start.hStdOutput = closeStdout ? nullptr : outWrite;
  start.hStdError = errWrite;
  PROCESS_INFORMATION child{};
  std::wstring line = commandLine;
  const BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &child);
  CloseHandle(outWrite);
  CloseHandle(errWrite);
  PipeReader out(outRead), err(errRead);
  Result r;
  if (started) {
    r.timedOut = WaitForSingleObject(child.hProcess, 60000) != WAIT_OBJECT_0;
    if (r.timedOut) {
      TerminateProcess(child.hProcess, 1);
      WaitForSingleObject(child.hProcess, 10000);
    }
    GetExitCodeProcess(child.hProcess, &r.status);
    CloseHandle(child.hProcess);
    CloseHandle(child.hThread);
  }
  r.out = out.Text();
  r.err = err.Text();
  return r;
}

}  // namespace child_process
