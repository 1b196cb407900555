#pragma once
// File access for a program whose names come upper-cased: every name is found whatever the
// letter case on disk, and files are replaced only once their new content is complete.
//
// Names of a scenario are matched to the entries of the folder of the chosen file
// (chosen_folder.h); folder listings are read once per process and kept current
// (folder_listing.h); saves into one folder by several processes take turns (folder_lock.h).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>
#include <utility>

namespace files {

// The path as it exists on disk: a path that exists as named is itself; otherwise each
// component is matched against its folder's entries, exactly first, then without regard to
// the case of a-z and A-Z (the first such entry in byte order).
// Components that match nothing are kept as given (so a new file keeps the name it was given).
std::string Resolve(const std::string& path);

// True when a regular file exists under that name (in any letter case), a link to one
// included. Folders, devices, FIFOs and sockets are no files: they can never hold a picture,
// and testing for them never opens them.
bool FileExists(const std::string& path);

// True when an entry of exactly that name exists: a file, a folder, a link (dangling or not),
// anything.
bool EntryExists(const std::string& path);

// What identifies the content of a file: a replaced or rewritten file gets another stamp.
struct FileStamp {
  bool exists = false;
  bool regular = false;  // a regular file (reached through links)
  long long dev = 0, ino = 0, size = 0, mtimeSec = 0, mtimeNsec = 0, ctimeSec = 0, ctimeNsec = 0;
  bool operator==(const FileStamp&) const = default;
};
FileStamp StampOf(const std::string& path);
// The entry of exactly that name itself: a link is not followed (it is what a save replaces).
FileStamp EntryStampOf(const std::string& path);

// The whole file. Raises EFOpenError "Datei <path> kann nicht geöffnet werden. <reason>"
// naming the path as given.
std::vector<uint8_t> ReadFile(const std::string& path);

// A file opened for reading in parts, so that a reader can put its bytes straight where
// they belong instead of into one buffer first. Opening fails as ReadFile does; it also fails
// (without waiting) for anything but a regular file: a folder, a FIFO, a device, a socket.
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

// Raises what making an AtomicWriter for this path would raise because of the entry, its
// folder or the hidden names a save uses beside it, without making anything: the folder is
// missing or may not be written, the name is a folder, an existing regular file is read-only,
// immutable or append-only, another user's entry in a sticky folder, an entry this user may
// not keep a hard link of, an entry in the way of the temporary or the backup name. A save
// judges every output with it before it writes any. heldFolderFd: the folder already open for
// the save (-1: opened by its path).
//   EFCreateError "Datei \"<path>\" kann nicht erstellt werden. <reason>" (naming the hidden
//   entry where that is in the way)
void CheckReplaceable(const std::string& path, int heldFolderFd = -1);
// Raises what making the folder (with the folders above it that are missing) would raise,
// without making it: a part of the path that is no folder, a folder that may not be written.
//   EFCreateError "Datei \"<folder>\" kann nicht erstellt werden. <reason>"
void CheckFolderCreatable(const std::string& folder);
// Raises the same when entries are in the way of every journal name of the folder of
// firstOutput (naming the first).
void CheckJournalName(const std::string& firstOutput, int heldFolderFd = -1);

// Writes a file and replaces the directory entry of that name only when the new content is
// complete and on disk:
// - The new file is made in the folder of the output name, unnamed where the file system
//   allows it (so an interrupted save leaves nothing behind), and renamed over the entry.
//   Just before its rename, or from the start where it must be named, it has a short name
//   made from the output name (".vk" and 16 hex digits), which the next save of that output
//   clears.
// - The entry itself is replaced, never what it points to: a symbolic link, a FIFO or a
//   device of the output name is replaced by the new file. An existing regular file (of any
//   letter case) keeps its permission bits (set-user-ID and set-group-ID only when its owner
//   stays the same; root keeps the owner and group too); the new file is a new file: it no
//   longer shares hard links (so a link to an input is never written through) and belongs to
//   the user who saves. A new name is created with 0666 less what the umask or the folder's
//   default ACL takes away.
// - A folder the user may not write to is never written: no file is ever written in place.
// On failure before the rename, or when the writer ends uncommitted, the target is left as
// it was and the new file is removed.
//   cannot create (folder missing or not writable, target read-only, name is a folder):
//     EFCreateError "Datei \"<path>\" kann nicht erstellt werden. <reason>"
//   cannot write or flush (disk full): EWriteError "Stream-Schreibfehler"
class AtomicWriter {
 public:
  // heldFolderFd: the folder of the path, already open for the save (-1: opened by its path).
  explicit AtomicWriter(const std::string& path, int heldFolderFd = -1);
  ~AtomicWriter();  // drops the new file unless Commit succeeded
  AtomicWriter(const AtomicWriter&) = delete;
  AtomicWriter& operator=(const AtomicWriter&) = delete;

  void Write(const void* data, size_t size);
  void Write(std::span<const uint8_t> bytes) { Write(bytes.data(), bytes.size()); }
  // Consecutive pieces; large ones in all are written from where they lie, without a copy.
  void Write(std::span<const std::span<const uint8_t>> pieces);
  // Flushes and syncs the new file, which stays open: what is left to Commit is to name it
  // and rename it over the target. Several writers completed one after the other and
  // committed at the end replace their names all or, when anything fails before the first
  // Commit, none.
  void Complete();
  // Completes the file if that is not done, and puts it in place of the target.
  void Commit();
  const std::string& Path() const { return path_; }

  // For a save of several files as one (save_transaction.h): CompleteForCommit completes
  // the file and returns its file id (inode); Stage gives it its temporary name (TemporaryName) and
  // closes it; Placed tells it that it was renamed over its name.
  uint64_t CompleteForCommit();
  void Stage();
  void Placed();
  const std::string& Name() const { return name_; }
  const std::string& Folder() const { return folder_; }
  std::string TemporaryName() const;

 private:
  void Open(int heldFolderFd);
  void Release() noexcept;  // closes what is open and drops an uncommitted new file
  int OpenNamedTemporary();
  void NameTemporary();
  void Flush();
  void WriteOut(const uint8_t* p, size_t size);
  void WriteOut(std::span<const std::span<const uint8_t>> pieces);
  void StartWriteBack();
  std::string path_;    // as given, for messages
  std::string folder_;  // the folder of the name on disk
  std::string name_;    // the entry that will be replaced or created
  std::string temp_;    // the temporary entry while it has a name
  int dirFd_ = -1;
  int fd_ = -1;
  uint64_t newId_ = 0;
  std::optional<uint32_t> keptMode_;  // the old file's bits, given once the content is written (POSIX)
  uint64_t written_ = 0;
  uint64_t writeBackFrom_ = 0;  // written_ when write-back was last started
  std::vector<uint8_t> buffer_;
  bool completed_ = false;
  bool committed_ = false;
};

void WriteFile(const std::string& path, std::span<const uint8_t> bytes);

// While one lives on a thread, the atomic writes of that thread leave the sync of their
// folder (which makes the new name durable) to it, and each folder is synced once: when
// Sync is called, at the latest when it ends. A save of ten files into one folder so waits
// for the file system's journal once instead of ten times. Each file is on disk before it
// replaces the old one either way, so a crash leaves every file old or complete.
class FolderSyncs {
 public:
  FolderSyncs();
  ~FolderSyncs();  // syncs what is left
  FolderSyncs(const FolderSyncs&) = delete;
  FolderSyncs& operator=(const FolderSyncs&) = delete;

  // Raises naming the folder when its sync fails (the destructor, on the way out of a
  // failure, does not).
  void Sync();
  // The folder open as dirFd had an entry replaced: synced now, or noted when a FolderSyncs
  // is open on this thread.
  static void Changed(int dirFd, const std::string& folder);

 private:
  FolderSyncs* previous_;
  std::vector<std::pair<std::string, int>> folders_;  // folder and its own descriptor
};

// The short temporary name used for an output name (see AtomicWriter).
std::string TemporaryNameFor(const std::string& name);

}  // namespace files
