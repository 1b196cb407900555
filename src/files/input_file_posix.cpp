#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "errors/errors.h"
#include "files/files.h"
#include "files/path_parts.h"

namespace files {
namespace {

// The error for something that exists but is no regular file.
int NotAFile(const struct stat& st) { return S_ISDIR(st.st_mode) ? EISDIR : ENXIO; }

}  // namespace

InputFile::InputFile(const std::string& path) {
  // Opening without waiting and checking what was opened covers a FIFO or a device put in
  // the place of the file meanwhile.
  const std::string onDisk = detail::FileToRead(path);
  struct stat st;
  fd_ = ::open(onDisk.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) errors::ThrowFileOpen(path, errno);
  int err = 0;
  if (::fstat(fd_, &st) != 0)
    err = errno;
  else if (!S_ISREG(st.st_mode))
    err = NotAFile(st);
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
    // Regular files do not heed the flag the file was opened with so that a FIFO could not
    // hold up the open; one that does (some user-space file systems) is read blocking.
    if (n < 0 && errno == EAGAIN && ::fcntl(fd_, F_SETFL, 0) == 0) continue;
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

}  // namespace files
