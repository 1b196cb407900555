#pragma once
// File access for a program whose names come upper-cased: every name is found whatever the
// letter case on disk, and files are replaced only once their new content is complete.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace files {

// The path as it exists on disk: each component is matched against its folder's entries,
// exactly first, then without regard to the case of a-z and A-Z. Components that match
// nothing are kept as given (so a new file keeps the name it was given).
std::string Resolve(const std::string& path);

// True when a regular file (not a folder) of that name exists, in any letter case.
bool FileExists(const std::string& path);

// The whole file. Raises EFOpenError "Datei <path> kann nicht geöffnet werden. <reason>"
// naming the path as given.
std::vector<uint8_t> ReadFile(const std::string& path);

// A file opened for reading in parts, so that a reader can put its bytes straight where
// they belong instead of into one buffer first. Opening fails as ReadFile does.
class InputFile {
 public:
  explicit InputFile(const std::string& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // The size when the file was opened.
  uint64_t Size() const { return size_; }

  // A place in memory for some of the file's bytes.
  struct Piece {
    uint8_t* data;
    size_t size;
  };
  // Fills the pieces one after the other with the file's bytes from offset on. Returns the
  // number of bytes read: fewer than the pieces hold when the file ends first.
  uint64_t ReadAt(uint64_t offset, std::span<const Piece> pieces);
  // The whole file, as far as it goes (it may have shrunk since it was opened).
  std::vector<uint8_t> ReadAll();

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
};

// Writes a file in one go through a temporary file beside it, renamed over the target
// only when complete and flushed. An existing file whose name matches without regard to
// case is the one replaced, and keeps its permission bits. On failure the temporary file
// is removed and the target is left as it was.
//   cannot create (folder missing or not writable, target read-only, name is a folder):
//     EFCreateError "Datei \"<path>\" kann nicht erstellt werden. <reason>"
//   cannot write or flush (disk full): EWriteError "Stream-Schreibfehler"
class AtomicWriter {
 public:
  explicit AtomicWriter(const std::string& path);
  ~AtomicWriter();  // removes the temporary file unless Commit succeeded
  AtomicWriter(const AtomicWriter&) = delete;
  AtomicWriter& operator=(const AtomicWriter&) = delete;

  void Write(const void* data, size_t size);
  void Write(std::span<const uint8_t> bytes) { Write(bytes.data(), bytes.size()); }
  // Flushes, syncs and renames the temporary file over the target.
  void Commit();

 private:
  void Flush();
  std::string path_;     // as given, for messages
  std::string target_;   // the name on disk that will be replaced or created
  std::string temp_;
  int fd_ = -1;
  std::vector<uint8_t> buffer_;
  bool committed_ = false;
};

void WriteFile(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace files
