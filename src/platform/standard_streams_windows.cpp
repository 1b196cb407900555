#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include "platform/standard_streams.h"

namespace platform {

void TakeClosedStandardDescriptors() {
  const DWORD streams[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  for (int fd = 0; fd <= 2; ++fd) {
    const HANDLE handle = ::GetStdHandle(streams[fd]);
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) continue;
    // _dup2 onto 0, 1 or 2 makes the new handle the process's standard handle too.
    const int taken = ::_open("NUL", _O_RDONLY | _O_BINARY);
    if (taken >= 0 && taken != fd) {
      ::_dup2(taken, fd);
      ::_close(taken);
    }
  }
}

bool StandardErrorRedrawsLines() {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

size_t StandardErrorColumns() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(::GetStdHandle(STD_ERROR_HANDLE), &info)) return 0;
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;  // the visible part of the buffer
  return columns > 0 ? size_t(columns) : 0;
}

}  // namespace platform
