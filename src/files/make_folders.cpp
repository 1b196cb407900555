#include "files/make_folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "errors/errors.h"

namespace files {
namespace {

// Calls step with each folder of the path, from the first below its root to the path itself,
// until step returns false.
template <class Step>
void EachFolder(const std::string& path, Step step) {
  for (size_t end = path.find_first_not_of('/'); end != std::string::npos; end = path.find_first_not_of('/', end)) {
    end = path.find('/', end);
    if (!step(path.substr(0, end))) return;
  }
}

// The folder above path's last component ("." for a bare name, "/" at the root).
std::string Above(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// 0 when path is a folder (made now if it was missing), else why it is not.
int FolderReady(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : EEXIST;  // a file in the way
  if (errno != ENOENT) return errno;
  if (::mkdir(path.c_str(), 0777) == 0) return 0;
  const int why = errno;
  // Made by someone else meanwhile.
  return why == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 0 : why;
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
    struct stat st;
    if (::stat(folder.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) errors::ThrowFolderCreate(folder, EEXIST);  // a file in the way
      return true;
    }
    if (errno != ENOENT) errors::ThrowFolderCreate(folder, errno);
    // The first missing folder: made where the one above it may be written. What follows
    // is made inside it.
    if (::faccessat(AT_FDCWD, Above(folder).c_str(), W_OK | X_OK, AT_EACCESS) != 0)
      errors::ThrowFolderCreate(folder, errno);
    return false;
  });
}

}  // namespace files
