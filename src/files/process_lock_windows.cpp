#include <atomic>
#include <cerrno>
#include <cstdio>
#include <thread>

#include "files/process_lock.h"
#include "files/windows_system.h"

namespace files::detail {

// A mutex belongs to the thread that took it, while the last holder of a folder in this
// process may be another thread: a thread of the lock's own takes and gives back the mutex.
struct ProcessLock::State {
  int fd = -1;
  HANDLE mutex = nullptr;
  HANDLE release = nullptr;  // set when the lock is given back
  std::atomic<int> result{EWOULDBLOCK};
  std::thread holder;
};

ProcessLock::ProcessLock(int folderFd, const sys::EntryInfo& folder) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.fd = folderFd;
  // One name per folder: its volume and file id, whatever path leads to it.
  wchar_t name[80];
  std::swprintf(name, std::size(name), L"Local\\szenkonv-folder-%08llx-%016llx",
                static_cast<unsigned long long>(folder.volume), static_cast<unsigned long long>(folder.id));
  s.mutex = ::CreateMutexW(nullptr, FALSE, name);
  s.release = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (s.mutex == nullptr || s.release == nullptr) {
    s.result = win::LastErrno();
    return;
  }
  s.holder = std::thread([&s] {
    const HANDLE both[] = {s.mutex, s.release};
    const DWORD got = ::WaitForMultipleObjects(2, both, FALSE, INFINITE);
    // A holder that died gave it up without a word (abandoned): the folder is ours, and the
    // recovery under the lock undoes what that save left.
    if (got != WAIT_OBJECT_0 && got != WAIT_ABANDONED_0) {
      if (got != WAIT_OBJECT_0 + 1) s.result = win::LastErrno();
      return;
    }
    s.result = 0;
    ::WaitForSingleObject(s.release, INFINITE);
    ::ReleaseMutex(s.mutex);
  });
}

ProcessLock::~ProcessLock() {
  State& s = *state_;
  if (s.release != nullptr) ::SetEvent(s.release);
  if (s.holder.joinable()) s.holder.join();
  if (s.mutex != nullptr) ::CloseHandle(s.mutex);
  if (s.release != nullptr) ::CloseHandle(s.release);
  sys::Close(s.fd);
}

int ProcessLock::TryTake() { return state_->result.load(); }

}  // namespace files::detail
