#include <cerrno>
#include <deque>
#include <mutex>

#include "files/windows_system.h"

namespace files::win {
namespace {

struct Slot {
  HANDLE handle = INVALID_HANDLE_VALUE;
  std::wstring path;
  bool folder = false;
};

std::mutex mutex;
std::deque<Slot> slots;  // a free slot has no handle; growing moves none

}  // namespace

int Hold(HANDLE handle, std::wstring path, bool folder) {
  std::lock_guard lock(mutex);
  size_t fd = 0;
  while (fd < slots.size() && slots[fd].handle != INVALID_HANDLE_VALUE) ++fd;
  if (fd == slots.size()) slots.emplace_back();
  slots[fd] = Slot{handle, std::move(path), folder};
  return int(fd);
}

HANDLE HandleOf(int fd) {
  std::lock_guard lock(mutex);
  return fd >= 0 && size_t(fd) < slots.size() ? slots[size_t(fd)].handle : INVALID_HANDLE_VALUE;
}

const std::wstring* PathOf(int fd) {
  // The slot stays where it is while the descriptor is open.
  std::lock_guard lock(mutex);
  if (fd < 0 || size_t(fd) >= slots.size() || slots[size_t(fd)].handle == INVALID_HANDLE_VALUE) return nullptr;
  return &slots[size_t(fd)].path;
}

bool IsFolder(int fd) {
  std::lock_guard lock(mutex);
  return fd >= 0 && size_t(fd) < slots.size() && slots[size_t(fd)].folder;
}

int Release(int fd) {
  HANDLE handle = INVALID_HANDLE_VALUE;
  {
    std::lock_guard lock(mutex);
    if (fd < 0 || size_t(fd) >= slots.size() || slots[size_t(fd)].handle == INVALID_HANDLE_VALUE) return EBADF;
    handle = slots[size_t(fd)].handle;
    slots[size_t(fd)] = Slot{};
  }
  return ::CloseHandle(handle) ? 0 : LastErrno();
}

}  // namespace files::win
