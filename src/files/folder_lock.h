#pragma once
// Saves into one folder by several processes never interleave: a save holds an advisory lock
// (flock) on the folder itself, which adds no file to it; a save of another process into the
// same folder waits until the first has finished.
//
// Within one process the lock is shared: every save of the process into that folder holds it
// together (scenarios of one run that share files are put one after the other by the run
// itself), and a save that starts while the same thread already holds the folder (the window
// handling a click in the middle of its own save) goes on instead of waiting for itself.
// Only the last holder of the process gives the lock back.

#include <string>

namespace files {

class FolderLock {
 public:
  // Waits for other processes. A folder that cannot be opened or locked (no read permission,
  // a file system without locks) is saved into without the lock.
  explicit FolderLock(const std::string& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // False when the folder could not be locked.
  bool Held() const { return held_; }

 private:
  bool held_ = false;
  bool registered_ = false;
  long long dev_ = 0, ino_ = 0;
};

}  // namespace files
