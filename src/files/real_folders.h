#pragma once
// Folders told apart as they really are: links resolved, "." and ".." gone.

#include <map>
#include <mutex>
#include <string>

namespace files {

// The folder as an absolute path with every link resolved; the part that does not exist
// (yet) is added as given. Where it cannot be resolved (a folder that may not be searched),
// the absolute path as written. "" is the current folder.
std::string RealFolder(const std::string& folder);

// RealFolder, resolved once for each folder spelling however often it is asked: a run that
// compares many files of few folders resolves each folder once. Folders are taken as they
// were when first asked. Safe to use from several threads at once.
class RealFolders {
 public:
  std::string Of(const std::string& folder);
  // What tells the folder apart from every other: its device and inode where it exists, so
  // that two paths to one folder (a bind mount) are one folder; its real path where it does
  // not. The key a folder gets first stays its key for the run, also when the folder is made
  // meanwhile (an output folder made by the first save), so that keys taken before and after
  // compare.
  std::string Key(const std::string& folder);

 private:
  std::mutex mutex_;
  std::map<std::string, std::string> resolved_;
  std::map<std::string, std::string> keys_;  // by real path
};

// True when both paths name the same existing folder or file (links followed).
bool SameEntry(const std::string& a, const std::string& b);

// Where folder lies below given (a folder that contains it), as a relative path; "" where
// folder is given itself or the two cannot be related.
std::string FolderBelow(const std::string& folder, const std::string& given);

}  // namespace files
