#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "errors/errors.h"
#include "files/files.h"
#include "files/replace_rules.h"
#include "files/save_journal.h"

namespace files::detail {
namespace {

bool ImmutableOrAppendOnly(int dirFd, const char* name) {
  struct statx sx;
  if (::statx(dirFd, name, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &sx) != 0) return false;
  const uint64_t locked = STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND;
  return (sx.stx_attributes_mask & sx.stx_attributes & locked) != 0;
}

Judgement Refuse(int err, std::string culprit = {}) {
  Judgement j;
  j.err = err;
  j.culprit = std::move(culprit);
  return j;
}

}  // namespace

Judgement JudgeEntry(int dirFd, const std::string& name) {
  Judgement j;
  const uid_t user = ::geteuid();
  struct stat folder;
  if (::fstat(dirFd, &folder) != 0) return Refuse(errno);
  if (const int err = sys::Stat(dirFd, name, j.old); err == 0) {
    j.exists = true;
    const sys::EntryInfo& st = j.old;
    if (st.kind == sys::EntryKind::kFolder) return Refuse(EISDIR);
    // A file without write permission is read-only, also for a user who could override it.
    if (st.kind == sys::EntryKind::kFile &&
        (st.readOnly || (user != 0 && ::faccessat(dirFd, name.c_str(), W_OK, 0) != 0)))
      return Refuse(EACCES);
    // Neither renamed over nor linked, not even by root.
    if (ImmutableOrAppendOnly(dirFd, name.c_str())) return Refuse(EPERM);
    if (user != 0 && st.owner != user) {
      // In a sticky folder only the owner of an entry (or of the folder) may replace it.
      if ((folder.st_mode & S_ISVTX) && folder.st_uid != user) return Refuse(EPERM);
      // The kernel's rule for hard links to another user's file (the backup is one): a
      // regular file without set-id, which this user may read and write.
      const bool setId = (st.mode & S_ISUID) || (st.mode & (S_ISGID | S_IXGRP)) == (S_ISGID | S_IXGRP);
      if (st.kind != sys::EntryKind::kFile || setId || ::faccessat(dirFd, name.c_str(), R_OK | W_OK, 0) != 0)
        return Refuse(EPERM);
    }
  } else if (err != ENOENT) {
    return Refuse(err);
  }
  // The new file is made in the folder and renamed there: the folder must take new entries.
  if (const int err = sys::MayAddEntriesAt(dirFd); err != 0) return Refuse(err);
  if (ImmutableOrAppendOnly(dirFd, ".")) return Refuse(EPERM);
  // The hidden names must be free: a regular file of this user under the temporary name is
  // what an interrupted save on a file system without unnamed files left, and is replaced.
  sys::EntryInfo hidden;
  const std::string temp = TemporaryNameFor(name);
  if (sys::Stat(dirFd, temp, hidden) == 0 &&
      (hidden.kind != sys::EntryKind::kFile || (user != 0 && hidden.owner != user)))
    return Refuse(EEXIST, temp);
  const std::string backup = BackupNameFor(name);
  if (sys::Stat(dirFd, backup, hidden) == 0) return Refuse(EEXIST, backup);
  return j;
}

std::optional<uint32_t> KeepMetadata(int fd, const sys::EntryInfo& old) {
  // As an editor keeps a file it saves: the old permission bits; root also keeps the owner
  // and group. Set-user-ID and set-group-ID stay only with the owner they were given for.
  const uid_t user = ::geteuid();
  bool sameOwner = old.owner == user;
  if (user == 0) {
    int r;
    do r = ::fchown(fd, uid_t(old.owner), gid_t(old.group));
    while (r != 0 && errno == EINTR);
    sameOwner = r == 0 || sameOwner;
  }
  uint32_t mode = old.mode & 07777;
  if (!sameOwner) mode &= ~uint32_t(S_ISUID | S_ISGID);
  return mode;
}

int ApplyKeptMode(int fd, uint32_t mode) {
  int r;
  do r = ::fchmod(fd, mode_t(mode));
  while (r != 0 && errno == EINTR);
  return r == 0 ? 0 : errno;
}

}  // namespace files::detail

namespace files {

void CheckFolderCreatable(const std::string& folder) {
  // The nearest part of the path that exists must be a folder this user may add to.
  std::string existing = folder;
  while (!existing.empty() && existing.back() == '/' && existing != "/") existing.pop_back();
  struct stat st;
  while (::stat(existing.c_str(), &st) != 0) {
    if (errno != ENOENT) errors::ThrowFileCreate(folder, errno);
    const size_t slash = existing.find_last_of('/');
    existing = slash == std::string::npos ? "." : slash == 0 ? "/" : existing.substr(0, slash);
  }
  if (!S_ISDIR(st.st_mode)) errors::ThrowFileCreate(folder, ENOTDIR);
  if (::access(existing.c_str(), W_OK | X_OK) != 0) errors::ThrowFileCreate(folder, errno);
  if (detail::ImmutableOrAppendOnly(AT_FDCWD, existing.c_str())) errors::ThrowFileCreate(folder, EPERM);
}

}  // namespace files
