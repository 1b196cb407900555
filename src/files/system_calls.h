#pragma once
// The one place through which the file layer reaches the operating system for the entries of
// a folder: creating, naming, linking, renaming, removing, syncing and looking at them. Each
// returns 0 or an errno value (Windows' codes are turned into those, windows_errors.h), retries
// what an interrupting signal cut short, and follows no symbolic link of a name.
// The failure tests inject their faults at these calls, in the order a save makes them.
//
// A descriptor is an int on every system: on POSIX the system's own; on Windows a number the
// layer hands out for a handle it holds (a folder with its path, or an open file).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace files::sys {

enum class EntryKind : uint8_t { kMissing, kFile, kFolder, kLink, kOther };

// What the system tells of an entry, the same on every system.
struct EntryInfo {
  EntryKind kind = EntryKind::kMissing;
  uint64_t volume = 0, id = 0;  // device and inode; volume serial and file index
  uint64_t size = 0;
  int64_t mtimeSec = 0, mtimeNsec = 0, ctimeSec = 0, ctimeNsec = 0;
  bool readOnly = false;  // no write permission bit; the read-only attribute
  // POSIX only (0 on Windows): permission bits and owner.
  uint32_t mode = 0, owner = 0, group = 0;
};

// A folder opened for listing, locking and syncing (O_PATH where it may not be read).
int OpenFolder(const std::string& path, int& fd);
// A second descriptor of the folder open as fd, to be closed on its own.
int DuplicateFolder(int fd, int& copy);
// A new unnamed file in the folder (mode 0666 before the umask or the default ACL); EOPNOTSUPP
// and the like where the file system has none (Windows never has): the caller names one.
int CreateUnnamed(int dirFd, int& fd);
// A new file of that name for writing, never over an existing entry.
int CreateExclusive(int dirFd, const std::string& name, int& fd);
// Gives the open unnamed file fd a name in the folder.
int NameOpenFile(int fd, int dirFd, const std::string& name);
// A second name (hard link) for the entry from; a link is linked itself, not what it names.
int Link(int dirFd, const std::string& from, const std::string& to);
int Rename(int dirFd, const std::string& from, const std::string& to);
// A rename that fails with EEXIST instead of replacing an entry.
int RenameNoReplace(int dirFd, const std::string& from, const std::string& to);
int Unlink(int dirFd, const std::string& name);
int Sync(int fd);
int Close(int fd);
// The entry as it is (links not followed); 0, ENOENT or another error.
int Stat(int dirFd, const std::string& name, EntryInfo& info);
int StatOpen(int fd, EntryInfo& info);
// The entry a path names; a link followed or not.
int StatPath(const std::string& path, EntryInfo& info, bool followLinks);

// Writes all of data, or returns why it could not (ENOSPC when nothing more is taken).
int Write(int fd, const void* data, size_t size);
// The pieces one after the other; written counts what went out before a failure.
int WriteGathered(int fd, std::span<const std::span<const uint8_t>> pieces, uint64_t& written);
int WriteAt(int fd, uint64_t offset, const void* data, size_t size);
// Lets the disk start on the bytes written so far (a hint; nothing where there is none).
void StartWriteBack(int fd, uint64_t from, uint64_t size);
// The whole of a small regular file of the folder, read without following a link and without
// waiting; EINVAL when it is no regular file or larger than maxBytes.
int ReadSmallFile(int dirFd, const std::string& name, size_t maxBytes, std::string& text);

// Makes one folder; EEXIST when an entry of that name exists.
int MakeFolder(const std::string& path);
// 0 when this user may add entries to the folder (checked without adding one), else why not.
int MayAddEntries(const std::string& folder);
int MayAddEntriesAt(int dirFd);

}  // namespace files::sys
