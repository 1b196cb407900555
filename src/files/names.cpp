// Finding the names of the program on disk.

#include <sys/stat.h>

#include <string>
#include <vector>

#include "files/files.h"
#include "files/folder_listing.h"
#include "files/path_parts.h"

namespace files {
namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// Every component matched by case in its folder as named (paths outside the chosen folder).
std::string ResolveEachComponent(const std::string& path) {
  std::string resolved;
  size_t pos = 0;
  if (!path.empty() && path[0] == '/') {
    resolved = "";  // components are appended as "/name"
    pos = 1;
  } else {
    resolved = ".";
  }
  const bool relative = resolved == ".";
  bool searching = true;
  while (pos <= path.size()) {
    size_t next = path.find('/', pos);
    if (next == std::string::npos) next = path.size();
    const std::string part = path.substr(pos, next - pos);
    pos = next + 1;
    if (part.empty()) continue;
    std::string chosen = part;
    if (searching && part != "." && part != ".." && !Exists(resolved + "/" + part)) {
      const std::vector<std::string> variants = CaseVariants(resolved.empty() ? "/" : resolved, part);
      if (!variants.empty())
        chosen = variants.front();
      else
        searching = false;  // nothing below a missing component can exist
    }
    resolved += "/" + chosen;
  }
  if (relative) return resolved.size() > 2 ? resolved.substr(2) : path;
  return resolved.empty() ? "/" : resolved;
}

}  // namespace

std::string Resolve(const std::string& path) { return Resolve(path, nullptr); }

std::string Resolve(const std::string& path, struct stat* named) {
  if (named) named->st_mode = 0;
  if (named) {
    if (::stat(path.c_str(), named) == 0) return path;  // it exists as named
    named->st_mode = 0;
  }
  if (Exists(path)) return path;  // a dangling link, too
  return ResolveEachComponent(path);
}

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(Resolve(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool EntryExists(const std::string& path) { return Exists(path); }

FileStamp StampOf(const std::string& path) {
  struct stat st;
  if (::stat(Resolve(path).c_str(), &st) != 0) return {};
  return detail::StampFrom(st);
}

FileStamp EntryStampOf(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return {};
  return detail::StampFrom(st);
}

}  // namespace files
