#include <sys/file.h>

#include <cerrno>

#include "files/process_lock.h"

namespace files::detail {

struct ProcessLock::State {
  int fd = -1;
};

ProcessLock::ProcessLock(int folderFd, const sys::EntryInfo&) : state_(std::make_unique<State>()) {
  state_->fd = folderFd;
}

ProcessLock::~ProcessLock() {
  sys::Close(state_->fd);  // closing the last descriptor gives the lock back
}

int ProcessLock::TryTake() {
  if (::flock(state_->fd, LOCK_EX | LOCK_NB) == 0) return 0;
  return errno == EINTR ? EWOULDBLOCK : errno;
}

}  // namespace files::detail
