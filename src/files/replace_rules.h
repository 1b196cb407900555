#pragma once
// What a save may do to the entry of an output name and the hidden names beside it (inside
// src/files only): the rules of each system, judged before anything is written.

#include <cstdint>
#include <optional>
#include <string>

#include "files/system_calls.h"

namespace files::detail {

// err 0, or why the save cannot replace the entry, about the entry named culprit (empty: the
// output itself).
struct Judgement {
  int err = 0;
  std::string culprit;
  bool exists = false;
  sys::EntryInfo old;  // the entry replaced, when it exists
};

// Every step of the save on that name, judged before any is taken: the old entry kept under
// its backup name (a hard link), the new file renamed over it, both in this folder.
Judgement JudgeEntry(int dirFd, const std::string& name);

// What the new file fd keeps of the old regular file it replaces: the permission bits to give
// it once it is written (none where the system has none to keep). Gives it the old owner
// where that is kept at all.
std::optional<uint32_t> KeepMetadata(int fd, const sys::EntryInfo& old);
// Gives the written file the bits KeepMetadata kept. 0 or the system's error.
int ApplyKeptMode(int fd, uint32_t mode);

}  // namespace files::detail
