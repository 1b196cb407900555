#pragma once
// The set the Windows tests save: three outputs in one folder, saved as one.

#include <memory>
#include <string>
#include <vector>

#include "files/files.h"
#include "files/folder_lock.h"
#include "files/save_transaction.h"

namespace windows_test {

// Before the save the first two hold "alt" and the third is missing; after it all hold the
// content saved.
inline const std::vector<std::string> kOutputs = {"HAFEN##A.bmp", "HAFEN##A.qx1", "HAFEN##A.qx2"};

inline void SaveSet(const std::string& folder, const std::string& content) {
  files::LockedFolder locked(folder);
  std::vector<std::unique_ptr<files::AtomicWriter>> writers;
  std::vector<files::AtomicWriter*> set;
  for (const std::string& name : kOutputs) {
    writers.push_back(std::make_unique<files::AtomicWriter>(folder + "\\" + name, locked.Fd()));
    writers.back()->Write(content.data(), content.size());
    set.push_back(writers.back().get());
  }
  files::CommitTogether(locked, set, false);
}

}  // namespace windows_test
