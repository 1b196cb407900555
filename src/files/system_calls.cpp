#include "files/system_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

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

}  // namespace

int OpenFolder(const std::string& path, int& fd) {
  fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  return fd < 0 ? errno : 0;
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

int Stat(int dirFd, const std::string& name, struct stat& st) {
  return Result(::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW));
}

int ChangeMode(int fd, mode_t mode) { return Retried([&] { return ::fchmod(fd, mode); }); }

int ChangeOwner(int fd, uid_t uid, gid_t gid) { return Retried([&] { return ::fchown(fd, uid, gid); }); }

}  // namespace files::sys
