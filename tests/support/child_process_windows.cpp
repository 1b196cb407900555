#include <windows.h>

#include <thread>

#include "platform/wide_text.h"
#include "support/child_process.h"

namespace child_process {
namespace {

// Reads a pipe to its end on a thread of its own.
class PipeReader {
 public:
  explicit PipeReader(HANDLE pipe)
      : thread_([this, pipe] {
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

// One argument as the runtime takes it apart: quoted when it is empty or holds a blank or a
// quote; a quote and the backslashes before it, or before the closing quote, escaped.
std::wstring Quoted(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    quoted += c;
    backslashes = 0;
  }
  return quoted.append(2 * backslashes, L'\\') + L"\"";
}

}  // namespace

std::wstring Beside(const std::wstring& name) {
  wchar_t path[4 * MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, DWORD(std::size(path)));
  const std::wstring own(path, n);
  return own.substr(0, own.find_last_of(L"\\/") + 1) + name;
}

std::wstring CommandLine(const std::wstring& program, const std::vector<std::string>& args) {
  std::wstring line = L"\"" + program + L"\"";
  for (const std::string& arg : args) line += L" " + Quoted(platform::WideFromUtf8(arg));
  return line;
}

Result Run(const std::wstring& commandLine, bool closeStdout) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE outRead, outWrite, errRead, errWrite;
  if (!CreatePipe(&outRead, &outWrite, &inherit, 0)) return {};
  if (!CreatePipe(&errRead, &errWrite, &inherit, 0)) {
    CloseHandle(outRead);
    CloseHandle(outWrite);
    return {};
  }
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
    r.timedOut = WaitForSingleObject(child.hProcess, 120000) != WAIT_OBJECT_0;
    if (r.timedOut) {
      TerminateProcess(child.hProcess, 1);
      WaitForSingleObject(child.hProcess, 10000);
    }
    DWORD status = 0;
    if (!r.timedOut && GetExitCodeProcess(child.hProcess, &status)) r.status = int(status);
    CloseHandle(child.hProcess);
    CloseHandle(child.hThread);
  }
  r.out = out.Text();
  r.err = err.Text();
  return r;
}

}  // namespace child_process
