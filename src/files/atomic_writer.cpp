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

namespace files {
namespace {

mode_t ProcessUmask() {
  static const mode_t mask = [] {
    const mode_t m = ::umask(022);
    ::umask(m);
    return m;
  }();
  return mask;
}

// Small writes are gathered here; what is at least this large goes to the file directly.
constexpr size_t kBufferBytes = size_t(64) << 10;

bool TemporaryFilesUnsupported(int err) { return err == EOPNOTSUPP || err == EISDIR || err == EINVAL || err == ENOENT; }

// What an existing entry of the name, and the folder, allow: 0, or why the entry cannot be
// replaced. mode receives the permission bits of the new file.
int JudgeEntry(int dirFd, const std::string& name, mode_t& mode) {
  mode = 0666 & ~ProcessUmask();
  struct stat st;
  // The entry as it is; a link is not followed: the link is what gets replaced.
  if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (S_ISREG(st.st_mode)) {
      // A file without write permission is read-only, also for a user who could override it.
      if ((st.st_mode & 0222) == 0 || (::geteuid() != 0 && ::faccessat(dirFd, name.c_str(), W_OK, 0) != 0))
        return EACCES;
      mode = st.st_mode & 07777;
    }
  }
  // The new file is made in the folder and renamed there: the folder must take new entries.
  if (::faccessat(dirFd, ".", W_OK | X_OK, 0) != 0) return errno;
  return 0;
}

// Opens the folder of the entry that path names (folder and name as on disk) and judges the
// entry; raises as CheckReplaceable describes.
int OpenJudgedFolder(const std::string& path, std::string& folder, std::string& name, mode_t& mode) {
  const std::string onDisk = Resolve(path);
  folder = detail::FolderOf(onDisk);
  name = detail::NameOf(onDisk);
  if (name.empty() || name == "." || name == "..") errors::ThrowFileCreate(path, EISDIR);
  int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0 && errno == EACCES) dirFd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) errors::ThrowFileCreate(path, errno);
  if (const int err = JudgeEntry(dirFd, name, mode); err != 0) {
    ::close(dirFd);
    errors::ThrowFileCreate(path, err);
  }
  return dirFd;
}

}  // namespace

std::string TemporaryNameFor(const std::string& name) {
  // FNV-1a over the bytes of the name: the same output always gets the same temporary name,
  // so a save clears what an interrupted save of that output left.
  uint64_t hash = 0xcbf29ce484222325ull;
  for (const char c : name) {
    hash ^= uint8_t(c);
    hash *= 0x100000001b3ull;
  }
  char text[24];
  std::snprintf(text, sizeof text, ".vk%016llx", static_cast<unsigned long long>(hash));
  return text;
}

void CheckReplaceable(const std::string& path) {
  std::string folder, name;
  mode_t mode;
  ::close(OpenJudgedFolder(path, folder, name, mode));
}

AtomicWriter::AtomicWriter(const std::string& path) : path_(path) {
  try {
    Open();
  } catch (...) {
    Release();  // no destructor runs for a writer that was never made
    throw;
  }
}

void AtomicWriter::Open() {
  mode_t mode;
  dirFd_ = OpenJudgedFolder(path_, folder_, name_, mode);
  fd_ = ::openat(dirFd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  int err = fd_ < 0 ? errno : 0;
  if (fd_ < 0 && TemporaryFilesUnsupported(err)) {
    OpenNamedTemporary(mode);
    err = fd_ < 0 ? errno : 0;
  }
  if (fd_ < 0) errors::ThrowFileCreate(path_, err);
  ::fchmod(fd_, mode);  // the umask applied at creation; the old file's bits are kept whole
  buffer_.reserve(kBufferBytes);
}

void AtomicWriter::OpenNamedTemporary(mode_t mode) {
  const std::string temp = TemporaryNameFor(name_);
  for (int attempt = 0; attempt < 2; ++attempt) {
    fd_ = ::openat(dirFd_, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd_ >= 0) {
      temp_ = temp;
      return;
    }
    if (errno != EEXIST) return;
    // Left by an interrupted save of this output (saves into one folder take turns).
    ::unlinkat(dirFd_, temp.c_str(), 0);
  }
}

AtomicWriter::~AtomicWriter() { Release(); }

void AtomicWriter::Release() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!committed_ && !temp_.empty()) ::unlinkat(dirFd_, temp_.c_str(), 0);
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
  // An unnamed file gets its name through /proc (any user), or directly by its descriptor
  // where /proc is missing (needs the right to do so).
  const std::string temp = TemporaryNameFor(name_);
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  const FolderState before = StateBeforeChange(folder_);
  for (int attempt = 0; attempt < 2; ++attempt) {
    int r = ::linkat(AT_FDCWD, self.c_str(), dirFd_, temp.c_str(), AT_SYMLINK_FOLLOW);
    if (r != 0 && errno == ENOENT) r = ::linkat(fd_, "", dirFd_, temp.c_str(), AT_EMPTY_PATH);
    if (r == 0) {
      temp_ = temp;
      NoteCreated(folder_, "", before);  // a name that no look-up asks for
      return;
    }
    if (errno != EEXIST) errors::ThrowFileCreate(path_, errno);
    ::unlinkat(dirFd_, temp.c_str(), 0);  // left by an interrupted save of this output
  }
  errors::ThrowFileCreate(path_, EEXIST);
}

void AtomicWriter::Complete() {
  if (completed_) return;
  Flush();
  std::vector<uint8_t>().swap(buffer_);  // a save keeps several completed files open
  if (::fsync(fd_) != 0) errors::ThrowWriteError(errno);
  completed_ = true;
}

void AtomicWriter::Commit() {
  Complete();
  // An unnamed file is named only now, just before its rename: a second writer of the same
  // output (a save within a save) can never take the name from under a completed file.
  if (temp_.empty()) NameTemporary();
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) errors::ThrowWriteError(errno);
  const FolderState before = StateBeforeChange(folder_);
  if (::renameat(dirFd_, temp_.c_str(), dirFd_, name_.c_str()) != 0) errors::ThrowFileCreate(path_, errno);
  committed_ = true;
  FolderSyncs::Changed(dirFd_, folder_);  // makes the rename itself durable
  NoteCreated(folder_, name_, before);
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
  Sync();
  g_openFolderSyncs = previous_;
}

void FolderSyncs::Sync() {
  for (const auto& [folder, fd] : folders_) {
    ::fsync(fd);
    ::close(fd);
  }
  folders_.clear();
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
  ::fsync(dirFd);
}

}  // namespace files
