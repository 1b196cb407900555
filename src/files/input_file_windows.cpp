#include <algorithm>
#include <cerrno>

#include "errors/errors.h"
#include "files/files.h"
#include "files/path_parts.h"
#include "files/windows_system.h"

namespace files {

InputFile::InputFile(const std::string& path) {
  const std::string onDisk = detail::FileToRead(path);
  int err = 0;
  const std::wstring wide = win::LongPath(onDisk, err);
  if (err != 0) errors::ThrowFileOpen(path, err);
  // Others may go on reading, writing, renaming or removing it: a picture is read, not held.
  const HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) errors::ThrowFileOpen(path, win::LastErrno());
  fd_ = win::Hold(handle, wide, false);
  sys::EntryInfo info;
  err = sys::StatOpen(fd_, info);
  if (err == 0 && info.kind != sys::EntryKind::kFile) err = info.kind == sys::EntryKind::kFolder ? EISDIR : ENXIO;
  if (err != 0) {
    sys::Close(fd_);
    errors::ThrowFileOpen(path, err);
  }
  size_ = info.size;
}

InputFile::~InputFile() { sys::Close(fd_); }

uint64_t InputFile::ReadAt(uint64_t offset, std::span<const Piece> pieces) {
  const HANDLE handle = win::HandleOf(fd_);
  uint64_t total = 0;
  for (const Piece& piece : pieces) {
    for (size_t done = 0; done < piece.size;) {
      OVERLAPPED at{};
      at.Offset = DWORD(offset + total);
      at.OffsetHigh = DWORD((offset + total) >> 32);
      const DWORD part = DWORD(std::min<size_t>(piece.size - done, size_t(1) << 30));
      DWORD n = 0;
      // The end of the file (it may have shrunk meanwhile) or a failure: what was read counts.
      if (!::ReadFile(handle, piece.data + done, part, &n, &at) || n == 0) return total;
      done += n;
      total += n;
    }
  }
  return total;
}

}  // namespace files
