#include <fcntl.h>
#include <sys/uio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>
#include <cstdio>

#include "errors/errors.h"
#include "files/files.h"
#include "files/folder_listing.h"
#include "files/path_parts.h"
#include "files/save_journal.h"
#include "files/system_calls.h"

namespace files {
namespace {

// Small writes are gathered here; what is at least this large goes to the file directly.
constexpr size_t kBufferBytes = size_t(64) << 10;

bool TemporaryFilesUnsupported(int err) { return err == EOPNOTSUPP || err == EISDIR || err == EINVAL || err == ENOENT; }

bool ImmutableOrAppendOnly(int dirFd, const char* name) {
  struct statx sx;
  if (::statx(dirFd, name, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &sx) != 0) return false;
  const uint64_t locked = STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND;
  return (sx.stx_attributes_mask & sx.stx_attributes & locked) != 0;
}

// What a save does to the entry of an output name and the hidden names beside it, and what
// it may do: err 0, or why it cannot, about the entry named culprit (empty: the output).
struct Judgement {
  int err = 0;
  std::string culprit;
  bool exists = false;
  struct stat old {};  // the entry replaced, when it exists
};

Judgement Refuse(int err, std::string culprit = {}) {
  Judgement j;
  j.err = err;
  j.culprit = std::move(culprit);
  return j;
}

// Every step of the save on that name, judged before any is taken: the old entry kept under
// its backup name (a hard link), the new file renamed over it, both in this folder.
Judgement JudgeEntry(int dirFd, const std::string& name) {
  Judgement j;
  const uid_t user = ::geteuid();
  struct stat folder;
  if (::fstat(dirFd, &folder) != 0) return Refuse(errno);
  if (const int err = sys::Stat(dirFd, name, j.old); err == 0) {
    j.exists = true;
    const struct stat& st = j.old;
    if (S_ISDIR(st.st_mode)) return Refuse(EISDIR);
    // A file without write permission is read-only, also for a user who could override it.
    if (S_ISREG(st.st_mode) &&
        ((st.st_mode & 0222) == 0 || (user != 0 && ::faccessat(dirFd, name.c_str(), W_OK, 0) != 0)))
      return Refuse(EACCES);
    // Neither renamed over nor linked, not even by root.
    if (ImmutableOrAppendOnly(dirFd, name.c_str())) return Refuse(EPERM);
    if (user != 0 && st.st_uid != user) {
      // In a sticky folder only the owner of an entry (or of the folder) may replace it.
      if ((folder.st_mode & S_ISVTX) && folder.st_uid != user) return Refuse(EPERM);
      // The kernel's rule for hard links to another user's file (the backup is one): a
      // regular file without set-id, which this user may read and write.
      const bool setId = (st.st_mode & S_ISUID) || (st.st_mode & (S_ISGID | S_IXGRP)) == (S_ISGID | S_IXGRP);
      if (!S_ISREG(st.st_mode) || setId || ::faccessat(dirFd, name.c_str(), R_OK | W_OK, 0) != 0)
        return Refuse(EPERM);
    }
  } else if (err != ENOENT) {
    return Refuse(err);
  }
  // The new file is made in the folder and renamed there: the folder must take new entries.
  if (::faccessat(dirFd, ".", W_OK | X_OK, 0) != 0) return Refuse(errno);
  if (ImmutableOrAppendOnly(dirFd, ".")) return Refuse(EPERM);
  // The hidden names must be free: a regular file of this user under the temporary name is
  // what an interrupted save on a file system without unnamed files left, and is replaced.
  struct stat hidden;
  const std::string temp = TemporaryNameFor(name);
  if (sys::Stat(dirFd, temp, hidden) == 0 && (!S_ISREG(hidden.st_mode) || (user != 0 && hidden.st_uid != user)))
    return Refuse(EEXIST, temp);
  const std::string backup = detail::BackupNameFor(name);
  if (sys::Stat(dirFd, backup, hidden) == 0) return Refuse(EEXIST, backup);
  return j;
}

[[noreturn]] void ThrowJudgement(const std::string& path, const Judgement& j) {
  errors::ThrowFileCreate(j.culprit.empty() ? path : detail::FolderPrefix(path) + j.culprit, j.err);
}

// Opens the folder of the entry that path names (folder and name as on disk); heldFd, when
// not -1, is the folder already open for the save, used in its place. Raises as
// CheckReplaceable describes.
int OpenFolderOf(const std::string& path, int heldFd, std::string& folder, std::string& name) {
  const std::string onDisk = Resolve(path);
  folder = detail::FolderOf(onDisk);
  name = detail::NameOf(onDisk);
  if (name.empty() || name == "." || name == "..") errors::ThrowFileCreate(path, EISDIR);
  int dirFd = -1;
  const int err = heldFd >= 0 ? ((dirFd = ::fcntl(heldFd, F_DUPFD_CLOEXEC, 0)) < 0 ? errno : 0)
                              : sys::OpenFolder(folder, dirFd);
  if (err != 0) errors::ThrowFileCreate(path, err);
  return dirFd;
}

}  // namespace

std::string TemporaryNameFor(const std::string& name) {
  // The same output always gets the same temporary name, so a save clears what an
  // interrupted save of that output left.
  return detail::HiddenName(".vk", name);
}

void CheckReplaceable(const std::string& path, int heldFolderFd) {
  std::string folder, name;
  const int dirFd = OpenFolderOf(path, heldFolderFd, folder, name);
  const Judgement j = JudgeEntry(dirFd, name);
  ::close(dirFd);
  if (j.err != 0) ThrowJudgement(path, j);
}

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
  if (ImmutableOrAppendOnly(AT_FDCWD, existing.c_str())) errors::ThrowFileCreate(folder, EPERM);
}

void CheckJournalName(const std::string& firstOutput, int heldFolderFd) {
  std::string folder, name;
  const int dirFd = OpenFolderOf(firstOutput, heldFolderFd, folder, name);
  const bool free = detail::JournalSlotFree(dirFd);
  ::close(dirFd);
  if (!free) errors::ThrowFileCreate(detail::FolderPrefix(Resolve(firstOutput)) + detail::JournalSlotName(0), EEXIST);
}

AtomicWriter::AtomicWriter(const std::string& path, int heldFolderFd) : path_(path) {
  try {
    Open(heldFolderFd);
  } catch (...) {
    Release();  // no destructor runs for a writer that was never made
    throw;
  }
}

void AtomicWriter::Open(int heldFolderFd) {
  dirFd_ = OpenFolderOf(path_, heldFolderFd, folder_, name_);
  const Judgement j = JudgeEntry(dirFd_, name_);
  if (j.err != 0) ThrowJudgement(path_, j);
  // Created with 0666: the umask or the folder's default ACL decides, as for any new file.
  int err = sys::CreateUnnamed(dirFd_, fd_);
  if (err != 0 && TemporaryFilesUnsupported(err)) err = OpenNamedTemporary();
  if (err != 0) errors::ThrowFileCreate(path_, err);
  if (j.exists && S_ISREG(j.old.st_mode)) KeepMetadataOf(j.old);
  buffer_.reserve(kBufferBytes);
}

void AtomicWriter::KeepMetadataOf(const struct stat& old) {
  // As an editor keeps a file it saves: the old permission bits; root also keeps the owner
  // and group. Set-user-ID and set-group-ID stay only with the owner they were given for.
  const uid_t user = ::geteuid();
  bool sameOwner = old.st_uid == user;
  if (user == 0) sameOwner = sys::ChangeOwner(fd_, old.st_uid, old.st_gid) == 0 || sameOwner;
  keptMode_ = old.st_mode & 07777;
  if (!sameOwner) *keptMode_ &= ~mode_t(S_ISUID | S_ISGID);
}

int AtomicWriter::OpenNamedTemporary() {
  const std::string temp = TemporaryNameFor(name_);
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int err = sys::CreateExclusive(dirFd_, temp, fd_);
    if (err == 0) {
      temp_ = temp;
      return 0;
    }
    if (err != EEXIST) return err;
    // Left by an interrupted save of this output (judged a file of this user).
    sys::Unlink(dirFd_, temp);
  }
  return EEXIST;
}

AtomicWriter::~AtomicWriter() { Release(); }

void AtomicWriter::Release() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!committed_ && !temp_.empty()) sys::Unlink(dirFd_, temp_);
  if (dirFd_ >= 0) ::close(dirFd_);
  dirFd_ = -1;
}

void AtomicWriter::WriteOut(const uint8_t* p, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd_, p + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) errors::ThrowWriteError(n < 0 ? errno : ENOSPC);  // 0 bytes taken: no room
    done += size_t(n);
  }
  written_ += size;
  StartWriteBack();
}

void AtomicWriter::WriteOut(std::span<const std::span<const uint8_t>> pieces) {
  iovec vectors[64];
  size_t first = 0, skip = 0;  // the piece to go on with, and its bytes already written
  for (;;) {
    while (first < pieces.size() && pieces[first].size() == skip) ++first, skip = 0;  // done or empty
    if (first == pieces.size()) break;
    int count = 0;
    for (size_t i = first; i < pieces.size() && count < int(std::size(vectors)); ++i, ++count) {
      const size_t from = i == first ? skip : 0;
      vectors[count] = {const_cast<uint8_t*>(pieces[i].data()) + from, pieces[i].size() - from};
    }
    ssize_t n = ::writev(fd_, vectors, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) errors::ThrowWriteError(n < 0 ? errno : ENOSPC);  // 0 bytes taken: no room
    written_ += uint64_t(n);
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
  StartWriteBack();
}

void AtomicWriter::StartWriteBack() {
  // The disk starts on each few megabytes while the next are being made, so the sync at
  // the end waits only for the last of them instead of the whole file. A hint: where the
  // file system does not take it, the sync does all the work as before.
  constexpr uint64_t kWriteBackStep = 4 << 20;
  if (written_ - writeBackFrom_ < kWriteBackStep) return;
  ::sync_file_range(fd_, off_t(writeBackFrom_), off_t(written_ - writeBackFrom_), SYNC_FILE_RANGE_WRITE);
  writeBackFrom_ = written_;
}

void AtomicWriter::Write(const void* data, size_t size) {
  if (completed_) errors::ThrowWriteError();  // nothing is added to a completed file
  const auto* p = static_cast<const uint8_t*>(data);
  if (buffer_.size() + size > buffer_.capacity()) Flush();
  if (size >= buffer_.capacity()) {
    WriteOut(p, size);  // large blocks go straight to the file
    return;
  }
  buffer_.insert(buffer_.end(), p, p + size);
}

void AtomicWriter::Write(std::span<const std::span<const uint8_t>> pieces) {
  size_t total = 0;
  for (std::span<const uint8_t> piece : pieces) total += piece.size();
  if (total < kBufferBytes) {
    for (std::span<const uint8_t> piece : pieces) Write(piece);
    return;
  }
  Flush();
  WriteOut(pieces);
}

void AtomicWriter::Flush() {
  WriteOut(buffer_.data(), buffer_.size());
  buffer_.clear();
}

void AtomicWriter::NameTemporary() {
  const std::string temp = TemporaryNameFor(name_);
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int err = sys::NameOpenFile(fd_, dirFd_, temp);
    if (err == 0) {
      temp_ = temp;
      return;
    }
    if (err != EEXIST) errors::ThrowFileCreate(path_, err);
    sys::Unlink(dirFd_, temp);  // left by an interrupted save of this output
  }
  errors::ThrowFileCreate(path_, EEXIST);
}

void AtomicWriter::Complete() {
  if (completed_) return;
  Flush();
  std::vector<uint8_t>().swap(buffer_);  // a save keeps several completed files open
  // Only now: a write by anyone but root clears set-user-ID and set-group-ID.
  if (keptMode_)
    if (const int err = sys::ChangeMode(fd_, *keptMode_); err != 0) errors::ThrowFileCreate(path_, err);
  if (const int err = sys::Sync(fd_); err != 0) errors::ThrowFileSync(path_, err);
  completed_ = true;
}

ino_t AtomicWriter::CompleteForCommit() {
  Complete();
  struct stat st;
  if (::fstat(fd_, &st) != 0) errors::ThrowFileCreate(path_, errno);
  newIno_ = st.st_ino;
  return newIno_;
}

void AtomicWriter::Stage() {
  CompleteForCommit();
  // An unnamed file is named only now, just before its rename: a second writer of the same
  // output (a save within a save) can never take the name from under a completed file.
  if (temp_.empty()) NameTemporary();
  const int fd = fd_;
  fd_ = -1;
  if (const int err = sys::Close(fd); err != 0) errors::ThrowFileSync(path_, err);
}

std::string AtomicWriter::TemporaryName() const { return temp_.empty() ? TemporaryNameFor(name_) : temp_; }

void AtomicWriter::Placed() { committed_ = true; }

void AtomicWriter::Commit() {
  const FolderState before = StateBeforeChange(folder_);
  Stage();
  if (const int err = sys::Rename(dirFd_, temp_, name_); err != 0) errors::ThrowFileCreate(path_, err);
  committed_ = true;
  FolderSyncs::Changed(dirFd_, folder_);  // makes the rename itself durable
  NoteCreated(folder_, name_, before);    // the temporary name came and went: no look-up asks for it
}

void WriteFile(const std::string& path, std::span<const uint8_t> bytes) {
  AtomicWriter writer(path);
  writer.Write(bytes);
  writer.Commit();
}

namespace {
thread_local FolderSyncs* g_openFolderSyncs = nullptr;
}

FolderSyncs::FolderSyncs() : previous_(g_openFolderSyncs) { g_openFolderSyncs = this; }

FolderSyncs::~FolderSyncs() {
  try {
    Sync();
  } catch (const Exception&) {
    // Only when a failure is already on its way out: Sync was not reached.
  }
  g_openFolderSyncs = previous_;
}

void FolderSyncs::Sync() {
  int failed = 0;
  std::string failedFolder;
  for (const auto& [folder, fd] : folders_) {
    if (const int err = sys::Sync(fd); err != 0 && failed == 0) failed = err, failedFolder = folder;
    ::close(fd);
  }
  folders_.clear();
  if (failed != 0) errors::ThrowFileSync(failedFolder, failed);
}

void FolderSyncs::Changed(int dirFd, const std::string& folder) {
  FolderSyncs* open = g_openFolderSyncs;
  if (open != nullptr) {
    for (const auto& noted : open->folders_)
      if (noted.first == folder) return;
    const int fd = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    if (fd >= 0) {
      try {
        open->folders_.emplace_back(folder, fd);
        return;
      } catch (...) {
        ::close(fd);
      }
    }
  }
  if (const int err = sys::Sync(dirFd); err != 0) errors::ThrowFileSync(folder, err);
}

}  // namespace files
