#include "files/folder_lock.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "errors/errors.h"
#include "files/process_lock.h"
#include "files/save_journal.h"
#include "files/system_calls.h"

namespace files {
namespace {

struct Holding {
  std::unique_ptr<detail::ProcessLock> lock;
  int holders = 0;
  bool locked = false;  // the first holder has got the lock (or given up on it)
  bool ok = false;
};

std::mutex mutex;
std::condition_variable changed;
std::map<std::pair<long long, long long>, Holding> holdings;  // by device and inode
std::function<void(const std::string&)> waitNotice;

// The lock, waited for as long as another process holds it; after a second of that the
// notice is given, once.
int TakeLock(detail::ProcessLock& processLock, const std::string& folder) {
  const auto start = std::chrono::steady_clock::now();
  bool told = false;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    if (const int err = processLock.TryTake(); err != EWOULDBLOCK) return err;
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
  int fd = -1;
  if (sys::OpenFolder(folder, fd) != 0) return;
  Take(fd, folder);
}

FolderLock::FolderLock(int dirFd, const std::string& folder) {
  int fd = -1;
  if (dirFd < 0 || sys::DuplicateFolder(dirFd, fd) != 0) return;
  Take(fd, folder);
}

void FolderLock::Take(int fd, const std::string& folder) {
  sys::EntryInfo info;
  if (sys::StatOpen(fd, info) != 0) {
    sys::Close(fd);
    return;
  }
  dev_ = (long long)info.volume;
  ino_ = (long long)info.id;
  const auto key = std::make_pair(dev_, ino_);
  registered_ = true;

  std::unique_lock lock(mutex);
  auto [it, first] = holdings.try_emplace(key);
  ++it->second.holders;
  if (!first) {
    sys::Close(fd);
    // Another thread of this process is getting the lock: wait until it has it.
    changed.wait(lock, [&] { return holdings.at(key).locked; });
    held_ = holdings.at(key).ok;
    return;
  }
  it->second.lock = std::make_unique<detail::ProcessLock>(fd, info);
  detail::ProcessLock& processLock = *it->second.lock;
  lock.unlock();
  const int r = TakeLock(processLock, folder);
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
  holdings.erase(it);  // the last holder gives the lock back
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
    sys::Close(fd_);
    throw;
  }
}

LockedFolder::~LockedFolder() {
  lock_.reset();
  if (fd_ >= 0) sys::Close(fd_);
}

void LockedFolder::CheckStillNamed() const {
  sys::EntryInfo held, named;
  if (fd_ < 0) return;
  if (sys::StatOpen(fd_, held) != 0 || sys::StatPath(path_, named, true) != 0 || held.volume != named.volume ||
      held.id != named.id)
    errors::ThrowFolderReplaced(path_);
}

std::vector<std::string> InterruptedSaves(const std::string& folder) { return detail::InterruptedSaves(folder); }

}  // namespace files
