#pragma once
// A snapshot of a folder tree: every entry's type, link target, permission bits and content,
// so that a test can show that nothing but a save's own files changed.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace hostile {

struct EntryState {
  char type = '?';  // f file, d folder, l link, p FIFO, other '?'
  std::string linkTarget;
  std::string content;  // files only
  unsigned mode = 0;
  bool operator==(const EntryState&) const = default;
};

using Snapshot = std::map<std::string, EntryState>;  // by path below the root

inline Snapshot Take(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  Snapshot snap;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path p = it->path();
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0) continue;
    EntryState e;
    e.mode = st.st_mode & 07777;
    if (S_ISREG(st.st_mode)) {
      e.type = 'f';
      std::ifstream in(p, std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      e.content = ss.str();
    } else if (S_ISDIR(st.st_mode)) {
      e.type = 'd';
    } else if (S_ISLNK(st.st_mode)) {
      e.type = 'l';
      e.linkTarget = fs::read_symlink(p).string();
      e.mode = 0;
    } else if (S_ISFIFO(st.st_mode)) {
      e.type = 'p';
    }
    snap[p.lexically_relative(root).string()] = e;  // never through a link
  }
  return snap;
}

// The entries that differ between two snapshots (added, removed or changed), by path.
inline std::set<std::string> Changed(const Snapshot& before, const Snapshot& after) {
  std::set<std::string> changed;
  for (const auto& [path, e] : before)
    if (!after.count(path) || !(after.at(path) == e)) changed.insert(path);
  for (const auto& [path, e] : after)
    if (!before.count(path)) changed.insert(path);
  return changed;
}

}  // namespace hostile
