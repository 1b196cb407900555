#include "files/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <map>
#include <mutex>
#include <utility>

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

}  // namespace

FolderLock::FolderLock(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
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
  int r;
  do r = ::flock(fd, LOCK_EX);
  while (r != 0 && errno == EINTR);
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

}  // namespace files
