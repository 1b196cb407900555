#include "files/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "errors/errors.h"
#include "files/save_journal.h"
#include "files/system_calls.h"

namespace files {
namespace {

struct Holding {
  int fd = -1;
  int holders = 0;
  bool locked = false;  // the first holder has got the lock (or given up on it)
  bool ok = false;
};

std::mutex mutex;
std::condition_variable changed;
std::map<std::pair<long long, long long>, Holding> holdings;  // by device and inode
std::function<void(const std::string&)> waitNotice;

// The lock of fd, waited for as long as another process holds it; after a second of that
// the notice is given, once.
int TakeLock(int fd, const std::string& folder) {
  const auto start = std::chrono::steady_clock::now();
  bool told = false;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno != EWOULDBLOCK && errno != EINTR) return errno;
    if (!told && waitNotice && std::chrono::steady_clock::now() - start >= std::chrono::seconds(1)) {
      told = true;
      waitNotice(folder);
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
}

}  // namespace

void SetLockWaitNotice(std::function<void(const std::string&)> notice) { waitNotice = std::move(notice); }

FolderLock::FolderLock(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  Take(fd, folder);
}

FolderLock::FolderLock(int dirFd, const std::string& folder) {
  const int fd = dirFd < 0 ? -1 : ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return;
  Take(fd, folder);
}

void FolderLock::Take(int fd, const std::string& folder) {
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return;
  }
  dev_ = (long long)st.st_dev;
  ino_ = (long long)st.st_ino;
  const auto key = std::make_pair(dev_, ino_);
  registered_ = true;

  std::unique_lock lock(mutex);
  auto [it, first] = holdings.try_emplace(key);
  ++it->second.holders;
  if (!first) {
    ::close(fd);
    // Another thread of this process is getting the lock: wait until it has it.
    changed.wait(lock, [&] { return holdings.at(key).locked; });
    held_ = holdings.at(key).ok;
    return;
  }
  it->second.fd = fd;
  lock.unlock();
  const int r = TakeLock(fd, folder);
  lock.lock();
  Holding& h = holdings.at(key);
  h.locked = true;
  h.ok = r == 0;
  held_ = h.ok;
  changed.notify_all();
}

FolderLock::~FolderLock() {
  if (!registered_) return;
  std::lock_guard lock(mutex);
  const auto it = holdings.find(std::make_pair(dev_, ino_));
  if (it == holdings.end() || --it->second.holders > 0) return;
  ::close(it->second.fd);  // closing the last descriptor gives the lock back
  holdings.erase(it);
}

LockedFolder::LockedFolder(const std::string& folder) : path_(folder) {
  if (sys::OpenFolder(folder, fd_) != 0) {
    fd_ = -1;
    return;
  }
  lock_ = std::make_unique<FolderLock>(fd_, folder);
  try {
    // Only under the lock: without it the journal could be a live save's of another process.
    if (lock_->Held()) detail::RecoverInterruptedSaves(fd_, folder);
  } catch (...) {
    lock_.reset();
    ::close(fd_);
    throw;
  }
}

LockedFolder::~LockedFolder() {
  lock_.reset();
  if (fd_ >= 0) ::close(fd_);
}

void LockedFolder::CheckStillNamed() const {
  struct stat held, named;
  if (fd_ < 0) return;
  if (::fstat(fd_, &held) != 0 || ::stat(path_.c_str(), &named) != 0 || held.st_dev != named.st_dev ||
      held.st_ino != named.st_ino)
    errors::ThrowFolderReplaced(path_);
}

std::vector<std::string> InterruptedSaves(const std::string& folder) { return detail::InterruptedSaves(folder); }

}  // namespace files
