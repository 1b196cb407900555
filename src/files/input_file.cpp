#include <cerrno>
#include <new>

#include "errors/errors.h"
#include "files/files.h"
#include "files/path_parts.h"

namespace files {

std::string detail::FileToRead(const std::string& path) {
  // Only regular files are pictures: a FIFO or a device is refused before it is opened.
  sys::EntryInfo named;
  const std::string onDisk = ResolveNamed(path, named);
  if (named.kind == sys::EntryKind::kMissing && sys::StatPath(onDisk, named, true) != 0)
    named.kind = sys::EntryKind::kFile;  // the open tells
  if (named.kind != sys::EntryKind::kFile)
    errors::ThrowFileOpen(path, named.kind == sys::EntryKind::kFolder ? EISDIR : ENXIO);
  return onDisk;
}

std::vector<uint8_t> ReadFile(const std::string& path) { return InputFile(path).ReadAll(); }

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

}  // namespace files
