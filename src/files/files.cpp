#include "files/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "errors/errors.h"

namespace files {
namespace {

char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

bool EqualsIgnoringAsciiCase(const std::string& a, const char* b) {
  const size_t n = a.size();
  if (std::strlen(b) != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The entry of folder dir that matches name without regard to case; the first in byte
// order when several do, so the choice does not depend on the order of the folder.
bool FindEntry(const std::string& dir, const std::string& name, std::string& found) {
  DIR* d = ::opendir(dir.empty() ? "/" : dir.c_str());
  if (!d) return false;
  bool any = false;
  while (dirent* e = ::readdir(d)) {
    if (EqualsIgnoringAsciiCase(name, e->d_name) && (!any || std::strcmp(e->d_name, found.c_str()) < 0)) {
      found = e->d_name;
      any = true;
    }
  }
  ::closedir(d);
  return any;
}

mode_t ProcessUmask() {
  static const mode_t mask = [] {
    const mode_t m = ::umask(022);
    ::umask(m);
    return m;
  }();
  return mask;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string Resolve(const std::string& path) {
  std::string resolved;
  size_t pos = 0;
  if (!path.empty() && path[0] == '/') {
    resolved = "";  // components are appended as "/name"
    pos = 1;
  } else {
    resolved = ".";
  }
  const bool relative = resolved == ".";
  bool searching = true;
  while (pos <= path.size()) {
    size_t next = path.find('/', pos);
    if (next == std::string::npos) next = path.size();
    const std::string part = path.substr(pos, next - pos);
    pos = next + 1;
    if (part.empty()) continue;
    const std::string dir = resolved.empty() ? "/" : resolved;
    std::string chosen = part;
    if (searching && part != "." && part != ".." && !Exists(resolved + "/" + part)) {
      std::string found;
      if (FindEntry(dir, part, found))
        chosen = found;
      else
        searching = false;  // nothing below a missing component can exist
    }
    resolved += "/" + chosen;
  }
  if (relative) return resolved.size() > 2 ? resolved.substr(2) : path;
  return resolved.empty() ? "/" : resolved;
}

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(Resolve(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<uint8_t> ReadFile(const std::string& path) { return InputFile(path).ReadAll(); }

InputFile::InputFile(const std::string& path) {
  // A name that exists exactly is the one Resolve would find (exact matches win), so it is
  // opened without looking through the folders; only a miss needs the case-blind search.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0 && (errno == ENOENT || errno == ENOTDIR)) fd_ = ::open(Resolve(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) errors::ThrowFileOpen(path, errno);
  struct stat st;
  int err = 0;
  if (::fstat(fd_, &st) != 0) err = errno;
  else if (S_ISDIR(st.st_mode)) err = EISDIR;
  else if (!S_ISREG(st.st_mode)) err = EINVAL;
  if (err != 0) {
    ::close(fd_);
    errors::ThrowFileOpen(path, err);
  }
  size_ = uint64_t(st.st_size);
}

InputFile::~InputFile() { ::close(fd_); }

uint64_t InputFile::ReadAt(uint64_t offset, std::span<const Piece> pieces) {
  // One system call takes up to IOV_MAX pieces; a call may also stop early, in the middle
  // of a piece: the rest is asked for again.
  uint64_t total = 0;
  size_t index = 0, within = 0;
  std::vector<iovec> batch;
  while (index < pieces.size()) {
    batch.clear();
    for (size_t i = index; i < pieces.size() && batch.size() < size_t(IOV_MAX); ++i) {
      const size_t skip = i == index ? within : 0;
      if (pieces[i].size > skip) batch.push_back({pieces[i].data + skip, pieces[i].size - skip});
    }
    if (batch.empty()) break;
    const ssize_t n = ::preadv(fd_, batch.data(), int(batch.size()), off_t(offset + total));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the end of the file (it may have shrunk meanwhile)
    total += uint64_t(n);
    size_t left = size_t(n);
    while (index < pieces.size() && left >= pieces[index].size - within) {
      left -= pieces[index].size - within;
      ++index;
      within = 0;
    }
    within += left;
  }
  return total;
}

std::vector<uint8_t> InputFile::ReadAll() {
  std::vector<uint8_t> bytes;
  try {
    bytes.resize(size_t(size_));
  } catch (const std::bad_alloc&) {
    errors::ThrowOutOfResources();
  }
  const Piece whole{bytes.data(), bytes.size()};
  bytes.resize(size_t(ReadAt(0, std::span<const Piece>(&whole, 1))));
  return bytes;
}

AtomicWriter::AtomicWriter(const std::string& path) : path_(path) {
  target_ = Resolve(path);
  struct stat st;
  mode_t mode = 0666 & ~ProcessUmask();
  if (::lstat(target_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    // Replace the file the link points to, not the link.
    if (char* real = ::realpath(target_.c_str(), nullptr)) {
      target_ = real;
      std::free(real);
    }
  }
  if (::stat(target_.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) errors::ThrowFileCreate(path_, EISDIR);
    // A file without write permission is read-only, also for a user who could override it.
    if ((st.st_mode & 0222) == 0 || (::geteuid() != 0 && ::access(target_.c_str(), W_OK) != 0))
      errors::ThrowFileCreate(path_, EACCES);
    mode = st.st_mode & 07777;
  }
  std::string pattern = FolderOf(target_) + "/." + NameOf(target_) + ".XXXXXX";
  fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd_ < 0) errors::ThrowFileCreate(path_, errno);
  temp_ = pattern;
  ::fchmod(fd_, mode);
  buffer_.reserve(1 << 20);
}

AtomicWriter::~AtomicWriter() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

namespace {
void WriteAll(int fd, const uint8_t* p, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, p + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) errors::ThrowWriteError();
    done += size_t(n);
  }
}
}  // namespace

void AtomicWriter::Write(const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  if (buffer_.size() + size > buffer_.capacity()) Flush();
  if (size >= buffer_.capacity()) {
    WriteAll(fd_, p, size);  // large blocks go straight to the file
    return;
  }
  buffer_.insert(buffer_.end(), p, p + size);
}

void AtomicWriter::Flush() {
  WriteAll(fd_, buffer_.data(), buffer_.size());
  buffer_.clear();
}

void AtomicWriter::Commit() {
  Flush();
  if (::fsync(fd_) != 0) errors::ThrowWriteError();
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) errors::ThrowWriteError();
  if (::rename(temp_.c_str(), target_.c_str()) != 0) errors::ThrowFileCreate(path_, errno);
  committed_ = true;
  // Make the rename itself durable.
  const int dir = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

void WriteFile(const std::string& path, std::span<const uint8_t> bytes) {
  AtomicWriter writer(path);
  writer.Write(bytes);
  writer.Commit();
}

}  // namespace files
