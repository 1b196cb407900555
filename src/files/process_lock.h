#pragma once
// The lock on a folder that other processes see (inside src/files only): flock on the folder
// on POSIX; on Windows, whose folders take no byte-range locks, a named mutex keyed by the
// folder's volume and file id. Neither adds a file to the folder, and a process that dies
// gives its lock back.

#include <memory>

#include "files/system_calls.h"

namespace files::detail {

class ProcessLock {
 public:
  // folderFd: the folder open, kept by the lock until it ends; folder: what the system tells
  // of it.
  ProcessLock(int folderFd, const sys::EntryInfo& folder);
  ~ProcessLock();  // gives the lock back if it was taken
  ProcessLock(const ProcessLock&) = delete;
  ProcessLock& operator=(const ProcessLock&) = delete;

  // 0 when the lock is taken (now or before), EWOULDBLOCK while another process holds it,
  // another error when the folder cannot be locked.
  int TryTake();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace files::detail
