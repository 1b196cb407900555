#pragma once
// Splitting paths into the folder and the name within it (inside src/files only), by the
// separators of name_text.h; on Windows a drive ("C:", "C:\") or a share ("\\server\share\")
// is a root of its own.

#include <filesystem>
#include <string>

#include "files/files.h"
#include "files/name_text.h"
#include "files/system_calls.h"

namespace files::detail {

constexpr const char* kSeparators = kPathSeparators;
constexpr char kSeparator = kPathSeparator;

inline bool IsSeparator(char c) { return c == '/' || (kSeparator == '\\' && c == '\\'); }

// How many leading bytes of path are its root: "/" (and "\" on Windows), "C:", "C:\",
// "\\server\share\", "\\?\C:\"; 0 for a relative path.
size_t RootLength(const std::string& path);

// "a/b/c.bmp" -> "a/b/", "/c.bmp" -> "/", "c.bmp" -> "" ("C:c.bmp" -> "C:").
inline std::string FolderPrefix(const std::string& path) {
  const size_t slash = path.find_last_of(kSeparators);
  const size_t root = RootLength(path);
  if (slash == std::string::npos || slash + 1 < root) return path.substr(0, root);
  return path.substr(0, slash + 1);
}

// The folder to open for a prefix: "" is the current folder, a root is itself.
inline std::string FolderOfPrefix(const std::string& prefix) {
  if (prefix.empty()) return ".";
  if (RootLength(prefix) == prefix.size()) return prefix;
  return prefix.substr(0, prefix.size() - 1);
}

inline std::string FolderOf(const std::string& path) { return FolderOfPrefix(FolderPrefix(path)); }

inline std::string NameOf(const std::string& path) { return path.substr(FolderPrefix(path).size()); }

// The path of name in folder, joined with this system's separator ("/" + name at the root).
inline std::string InFolder(const std::string& folder, const std::string& name) {
  if (!folder.empty() && (IsSeparator(folder.back()) || RootLength(folder) == folder.size())) return folder + name;
  return folder + kSeparator + name;
}

// A name of an entry within a folder, never a path to elsewhere (nor, on Windows, a drive or
// a stream of a file).
inline bool IsPlainName(const std::string& name) {
  const char* breakers = kSeparator == '\\' ? "/\\:" : "/";
  return !name.empty() && name.find_first_of(breakers) == std::string::npos && name != "." && name != "..";
}

// What identifies the entry described: a replaced or rewritten one differs.
inline FileStamp StampFrom(const sys::EntryInfo& info) {
  FileStamp s;
  s.exists = info.kind != sys::EntryKind::kMissing;
  s.regular = info.kind == sys::EntryKind::kFile;
  s.dev = (long long)info.volume;
  s.ino = (long long)info.id;
  s.size = (long long)info.size;
  s.mtimeSec = info.mtimeSec;
  s.mtimeNsec = info.mtimeNsec;
  s.ctimeSec = info.ctimeSec;
  s.ctimeNsec = info.ctimeNsec;
  return s;
}

// A path's text (UTF-8) as the standard library's path, and back.
std::filesystem::path PathOf(const std::string& text);
std::string TextOf(const std::filesystem::path& path);

// The path as it exists on disk (Resolve); *named receives what the system tells of the entry
// when the path names one as given (the usual case), else its kind is kMissing.
std::string ResolveNamed(const std::string& path, sys::EntryInfo& named);
// The file on disk an InputFile of path reads. Raises EFOpenError for anything but a regular
// file (EISDIR for a folder, ENXIO for a FIFO, a device or a socket).
std::string FileToRead(const std::string& path);

}  // namespace files::detail
