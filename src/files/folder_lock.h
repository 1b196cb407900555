#pragma once
// Saves into one folder by several processes never interleave: a save holds an advisory lock
// on the folder itself (flock; on Windows a named mutex of the folder), which adds no file to
// it; a save of another process into the same folder waits until the first has finished. A
// load holds it too while it reads, so that it never reads half a set and first undoes what
// an interrupted save left (LockedFolder).
//
// Within one process the lock is shared: every save of the process into that folder holds it
// together (scenarios of one run that share files are put one after the other by the run
// itself), and a save that starts while the same thread already holds the folder (the window
// handling a click in the middle of its own save) goes on instead of waiting for itself.
// Only the last holder of the process gives the lock back.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace files {

class FolderLock {
 public:
  // Waits for other processes. A folder that cannot be opened or locked (no read permission,
  // a file system without locks) is saved into without the lock.
  explicit FolderLock(const std::string& folder);
  // The same for a folder already open (the descriptor stays the caller's).
  FolderLock(int dirFd, const std::string& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // False when the folder could not be locked.
  bool Held() const { return held_; }

 private:
  void Take(int fd, const std::string& folder);
  bool held_ = false;
  bool registered_ = false;
  long long dev_ = 0, ino_ = 0;
};

// Called once, from the waiting thread, when taking a folder's lock has waited a second for
// another process (the batch command says so on stderr). Set before the saves start.
void SetLockWaitNotice(std::function<void(const std::string& folder)> notice);

// A folder held open and locked while a load reads from it or a save writes into it: all of
// the save's steps go through this one descriptor, so that a folder renamed or replaced by a
// link meanwhile cannot split a set. On taking the lock, every save that a process ended
// before its commit there is undone (or finished, past its commit); a folder that cannot be
// locked is left as it is.
//   a recovery that fails: EFCreateError "Das unterbrochene Speichern \"<journal>\" ..."
class LockedFolder {
 public:
  explicit LockedFolder(const std::string& folder);
  ~LockedFolder();
  LockedFolder(const LockedFolder&) = delete;
  LockedFolder& operator=(const LockedFolder&) = delete;

  // The open folder, or -1 when it could not be opened (then each file fails on its own).
  int Fd() const { return fd_; }
  const std::string& Path() const { return path_; }
  // Raises when the folder's path no longer leads to the folder held open.
  void CheckStillNamed() const;

 private:
  std::string path_;
  int fd_ = -1;
  std::unique_ptr<FolderLock> lock_;
};

// The journals of interrupted saves in the folder, by path, that the next load or save there
// undoes; nothing is changed (for the dry run).
std::vector<std::string> InterruptedSaves(const std::string& folder);

}  // namespace files
