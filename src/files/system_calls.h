#pragma once
// The one place through which a save reaches the operating system for the steps that decide
// what a crash leaves: creating, naming, linking, renaming, removing and syncing the entries
// of the folder it writes. Each returns 0 or the system's error code (never -1 with errno),
// retries what an interrupting signal cut short, and follows no symbolic link of a name.
// The failure tests inject their faults at these calls, in the order a save makes them.

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

namespace files::sys {

// A folder opened for listing, locking and syncing (O_PATH where it may not be read).
int OpenFolder(const std::string& path, int& fd);
// A new unnamed file in the folder (mode 0666 before the umask or the default ACL), or a
// named one where the file system has no unnamed files (fallback true on EOPNOTSUPP etc.).
int CreateUnnamed(int dirFd, int& fd);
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
int Stat(int dirFd, const std::string& name, struct stat& st);
int ChangeMode(int fd, mode_t mode);
int ChangeOwner(int fd, uid_t uid, gid_t gid);

}  // namespace files::sys
