#include "files/make_folders.h"

#include <sys/stat.h>

#include <cerrno>

#include "errors/errors.h"

namespace files {
namespace {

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
  for (size_t end = path.find_first_not_of('/'); end != std::string::npos; end = path.find_first_not_of('/', end)) {
    end = path.find('/', end);
    const std::string folder = path.substr(0, end);
    if (const int why = FolderReady(folder); why != 0) errors::ThrowFolderCreate(folder, why);
  }
}

}  // namespace files
