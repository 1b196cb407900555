#include "files/make_folders.h"

#include <cerrno>

#include "errors/errors.h"
#include "files/path_parts.h"
#include "files/system_calls.h"

namespace files {
namespace {

// Calls step with each folder of the path, from the first below its root to the path itself,
// until step returns false.
template <class Step>
void EachFolder(const std::string& path, Step step) {
  for (size_t end = path.find_first_not_of(detail::kSeparators, detail::RootLength(path)); end != std::string::npos;
       end = path.find_first_not_of(detail::kSeparators, end)) {
    end = path.find_first_of(detail::kSeparators, end);
    if (!step(path.substr(0, end))) return;
  }
}

bool IsFolderNow(const std::string& path, int& err) {
  sys::EntryInfo info;
  err = sys::StatPath(path, info, true);
  return err == 0 && info.kind == sys::EntryKind::kFolder;
}

// 0 when path is a folder (made now if it was missing), else why it is not.
int FolderReady(const std::string& path) {
  int err = 0;
  if (IsFolderNow(path, err)) return 0;
  if (err == 0) return EEXIST;  // a file in the way
  if (err != ENOENT) return err;
  const int why = sys::MakeFolder(path);
  if (why == 0) return 0;
  // Made by someone else meanwhile.
  return why == EEXIST && IsFolderNow(path, err) ? 0 : why;
}

}  // namespace

void MakeFolders(const std::string& path) {
  EachFolder(path, [](const std::string& folder) {
    if (const int why = FolderReady(folder); why != 0) errors::ThrowFolderCreate(folder, why);
    return true;
  });
}

void CheckFoldersCanBeMade(const std::string& path) {
  EachFolder(path, [](const std::string& folder) {
    int err = 0;
    if (IsFolderNow(folder, err)) return true;
    if (err == 0) errors::ThrowFolderCreate(folder, EEXIST);  // a file in the way
    if (err != ENOENT) errors::ThrowFolderCreate(folder, err);
    // The first missing folder: made where the one above it may be written. What follows
    // is made inside it.
    if (const int why = sys::MayAddEntries(detail::FolderOf(folder)); why != 0) errors::ThrowFolderCreate(folder, why);
    return false;
  });
}

}  // namespace files
