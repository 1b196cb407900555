#pragma once
// Splitting paths into the folder and the name within it (inside src/files only).

#include <sys/stat.h>

#include <string>

#include "files/files.h"

namespace files::detail {

// "a/b/c.bmp" -> "a/b/", "/c.bmp" -> "/", "c.bmp" -> "".
inline std::string FolderPrefix(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The folder to open for a prefix: "" is the current folder, "/" the root.
inline std::string FolderOfPrefix(const std::string& prefix) {
  if (prefix.empty()) return ".";
  if (prefix == "/") return "/";
  return prefix.substr(0, prefix.size() - 1);
}

inline std::string FolderOf(const std::string& path) { return FolderOfPrefix(FolderPrefix(path)); }

inline std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What identifies the entry that stat described: a replaced or rewritten one differs.
inline FileStamp StampFrom(const struct stat& st) {
  FileStamp s;
  s.exists = true;
  s.regular = S_ISREG(st.st_mode);
  s.dev = (long long)st.st_dev;
  s.ino = (long long)st.st_ino;
  s.size = (long long)st.st_size;
  s.mtimeSec = st.st_mtim.tv_sec;
  s.mtimeNsec = st.st_mtim.tv_nsec;
  s.ctimeSec = st.st_ctim.tv_sec;
  s.ctimeNsec = st.st_ctim.tv_nsec;
  return s;
}

}  // namespace files::detail
