// Finding the names of the program on disk.

#include <string>
#include <vector>

#include "files/files.h"
#include "files/folder_listing.h"
#include "files/folder_names.h"
#include "files/path_parts.h"
#include "files/system_calls.h"

namespace files {
namespace {

bool Exists(const std::string& path) {
  sys::EntryInfo info;
  return sys::StatPath(path, info, false) == 0;
}

// Every component matched by case in its folder as named (paths outside the chosen folder).
// The root and the separators stay as given.
std::string ResolveEachComponent(const std::string& path) {
  const size_t root = detail::RootLength(path);
  std::string resolved = path.substr(0, root);
  bool searching = true;
  size_t pos = root;
  while (pos < path.size()) {
    size_t next = path.find_first_of(detail::kSeparators, pos);
    if (next == std::string::npos) next = path.size();
    const std::string part = path.substr(pos, next - pos);
    const char separator = pos > 0 && detail::IsSeparator(path[pos - 1]) ? path[pos - 1] : detail::kSeparator;
    pos = next + 1;
    if (part.empty()) continue;
    const std::string folder = resolved.empty() ? "." : resolved;
    std::string chosen = part;
    if (searching && part != "." && part != ".." && Exists(detail::InFolder(folder, part))) {
      chosen = detail::NameOf(detail::SpeltAsOnDisk(detail::InFolder(folder, part)));
    } else if (searching && part != "." && part != "..") {
      const std::vector<std::string> variants = CaseVariants(folder, part);
      if (!variants.empty())
        chosen = variants.front();
      else
        searching = false;  // nothing below a missing component can exist
    }
    if (resolved.size() > root) resolved += separator;
    resolved += chosen;
  }
  return resolved.empty() ? path : resolved;
}

}  // namespace

std::string Resolve(const std::string& path) {
  return Exists(path) ? detail::SpeltAsOnDisk(path) : ResolveEachComponent(path);
}

std::string detail::ResolveNamed(const std::string& path, sys::EntryInfo& named) {
  if (sys::StatPath(path, named, true) == 0) return path;  // it exists as named
  named = {};
  if (Exists(path)) return path;  // a dangling link, too
  return ResolveEachComponent(path);
}

bool FileExists(const std::string& path) {
  sys::EntryInfo info;
  return sys::StatPath(Resolve(path), info, true) == 0 && info.kind == sys::EntryKind::kFile;
}

bool EntryExists(const std::string& path) { return Exists(path); }

FileStamp StampOf(const std::string& path) {
  sys::EntryInfo info;
  if (sys::StatPath(Resolve(path), info, true) != 0) return {};
  return detail::StampFrom(info);
}

FileStamp EntryStampOf(const std::string& path) {
  sys::EntryInfo info;
  if (sys::StatPath(path, info, false) != 0) return {};
  return detail::StampFrom(info);
}

}  // namespace files
