#include "files/system_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>

namespace files::sys {
namespace {

int Result(int r) { return r == 0 ? 0 : errno; }

template <typename Call>
int Retried(Call call) {
  int r;
  do r = call();
  while (r != 0 && errno == EINTR);
  return Result(r);
}

EntryKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return EntryKind::kFile;
  if (S_ISDIR(mode)) return EntryKind::kFolder;
  if (S_ISLNK(mode)) return EntryKind::kLink;
  return EntryKind::kOther;
}

void Fill(const struct stat& st, EntryInfo& info) {
  info.kind = KindOf(st.st_mode);
  info.volume = uint64_t(st.st_dev);
  info.id = uint64_t(st.st_ino);
  info.size = uint64_t(st.st_size);
  info.mtimeSec = st.st_mtim.tv_sec;
  info.mtimeNsec = st.st_mtim.tv_nsec;
  info.ctimeSec = st.st_ctim.tv_sec;
  info.ctimeNsec = st.st_ctim.tv_nsec;
  info.readOnly = (st.st_mode & 0222) == 0;
  info.mode = uint32_t(st.st_mode);
  info.owner = uint32_t(st.st_uid);
  info.group = uint32_t(st.st_gid);
}

int Filled(int r, const struct stat& st, EntryInfo& info) {
  info = {};
  if (r != 0) return errno;
  Fill(st, info);
  return 0;
}

}  // namespace

int OpenFolder(const std::string& path, int& fd) {
  fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  return fd < 0 ? errno : 0;
}

int DuplicateFolder(int fd, int& copy) {
  copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  return copy < 0 ? errno : 0;
}

int CreateUnnamed(int dirFd, int& fd) {
  fd = ::openat(dirFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  return fd < 0 ? errno : 0;
}

int CreateExclusive(int dirFd, const std::string& name, int& fd) {
  fd = ::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  return fd < 0 ? errno : 0;
}

int NameOpenFile(int fd, int dirFd, const std::string& name) {
  // Through /proc any user may name it; directly by its descriptor where /proc is missing
  // (that needs the right to do so).
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  int r = Retried([&] { return ::linkat(AT_FDCWD, self.c_str(), dirFd, name.c_str(), AT_SYMLINK_FOLLOW); });
  if (r == ENOENT) r = Retried([&] { return ::linkat(fd, "", dirFd, name.c_str(), AT_EMPTY_PATH); });
  return r;
}

int Link(int dirFd, const std::string& from, const std::string& to) {
  return Retried([&] { return ::linkat(dirFd, from.c_str(), dirFd, to.c_str(), 0); });
}

int Rename(int dirFd, const std::string& from, const std::string& to) {
  return Retried([&] { return ::renameat(dirFd, from.c_str(), dirFd, to.c_str()); });
}

int RenameNoReplace(int dirFd, const std::string& from, const std::string& to) {
  const int r = Retried([&] { return ::renameat2(dirFd, from.c_str(), dirFd, to.c_str(), RENAME_NOREPLACE); });
  if (r != EINVAL && r != ENOSYS) return r;
  // A file system without that kind of rename: a new link fails where the name exists.
  if (const int linked = Link(dirFd, from, to); linked != 0) return linked;
  return Unlink(dirFd, from);
}

int Unlink(int dirFd, const std::string& name) {
  return Retried([&] { return ::unlinkat(dirFd, name.c_str(), 0); });
}

int Sync(int fd) { return Retried([&] { return ::fsync(fd); }); }

int Close(int fd) { return ::close(fd) == 0 || errno == EINTR ? 0 : errno; }

int Stat(int dirFd, const std::string& name, EntryInfo& info) {
  struct stat st;
  return Filled(::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW), st, info);
}

int StatOpen(int fd, EntryInfo& info) {
  struct stat st;
  return Filled(::fstat(fd, &st), st, info);
}

int StatPath(const std::string& path, EntryInfo& info, bool followLinks) {
  struct stat st;
  return Filled(followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st), st, info);
}

int Write(int fd, const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t done = 0; done < size;) {
    const ssize_t n = ::write(fd, p + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : ENOSPC;  // 0 bytes taken: no room
    done += size_t(n);
  }
  return 0;
}

int WriteGathered(int fd, std::span<const std::span<const uint8_t>> pieces, uint64_t& written) {
  iovec vectors[64];
  size_t first = 0, skip = 0;  // the piece to go on with, and its bytes already written
  for (;;) {
    while (first < pieces.size() && pieces[first].size() == skip) ++first, skip = 0;  // done or empty
    if (first == pieces.size()) return 0;
    int count = 0;
    for (size_t i = first; i < pieces.size() && count < int(std::size(vectors)); ++i, ++count) {
      const size_t from = i == first ? skip : 0;
      vectors[count] = {const_cast<uint8_t*>(pieces[i].data()) + from, pieces[i].size() - from};
    }
    const ssize_t n = ::writev(fd, vectors, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : ENOSPC;  // 0 bytes taken: no room
    written += uint64_t(n);
    for (size_t left = size_t(n); left > 0;) {  // steps over what was written
      const size_t rest = pieces[first].size() - skip;
      if (left < rest) {
        skip += left;
        break;
      }
      left -= rest;
      ++first;
      skip = 0;
    }
  }
}

int WriteAt(int fd, uint64_t offset, const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t done = 0; done < size;) {
    const ssize_t n = ::pwrite(fd, p + done, size - done, off_t(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    done += size_t(n);
  }
  return 0;
}

void StartWriteBack(int fd, uint64_t from, uint64_t size) {
  ::sync_file_range(fd, off_t(from), off_t(size), SYNC_FILE_RANGE_WRITE);
}

int ReadSmallFile(int dirFd, const std::string& name, size_t maxBytes, std::string& text) {
  text.clear();
  const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st;
  int err = 0;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_size) > maxBytes) {
    err = EINVAL;
  } else {
    text.resize(size_t(st.st_size));
    size_t got = 0;
    while (got < text.size()) {
      const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += size_t(n);
    }
    text.resize(got);
  }
  ::close(fd);
  return err;
}

int MakeFolder(const std::string& path) { return Result(::mkdir(path.c_str(), 0777)); }

int MayAddEntries(const std::string& folder) {
  return Result(::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS));
}

int MayAddEntriesAt(int dirFd) { return Result(::faccessat(dirFd, ".", W_OK | X_OK, 0)); }

}  // namespace files::sys
