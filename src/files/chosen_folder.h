#pragma once
// The folder of the file the user chose, as the program's names reach it.
//
// The program upper-cases the chosen path and derives every other name from it (strips,
// outputs). Those names must reach the folder where the chosen file really lies: its folders
// are taken as they were given, never looked up again by letter case (with "scen/hafen.bmp"
// beside a folder "SCEN/", the scenario lives in "scen/"). Only the last part of a name is
// matched without regard to case, among the entries of that folder:
//   1. the spelling of the chosen file's own stem, the extension in the case of its extension;
//   2. the name's stem as derived, the extension in the case of the chosen file's extension;
//   3. the name exactly as derived;
//   4. any other case variant, the first in byte order.
// So the chosen file is the file chosen, and the strips found at load and at save (".QX1"
// and ".qx1") are the same files.
//
// A ChosenFolder is active on the thread that makes it, until it is destroyed; while it is,
// Resolve, FileExists, InputFile and AtomicWriter take a path whose folder part is spelt as
// the program spells the chosen folder to mean that folder. Scopes nest.

#include <string>

namespace files {

class ChosenFolder {
 public:
  // chosenPath: the path as the user gave it; asNamed: the same path as the program spells
  // it (same length, the folder separators in the same places).
  ChosenFolder(const std::string& chosenPath, const std::string& asNamed);
  ~ChosenFolder();
  ChosenFolder(const ChosenFolder&) = delete;
  ChosenFolder& operator=(const ChosenFolder&) = delete;

  // The folder on disk ("." for a path without one).
  std::string Folder() const;
  // The entry on disk that the program's path means, or nothing when the path lies in
  // another folder. A name with no entry keeps its derived spelling in the real folder.
  bool Map(const std::string& path, std::string& onDisk) const;

  // The innermost scope of this thread, or nullptr.
  static const ChosenFolder* Current();

 private:
  std::string namedPrefix_;   // folder part as the program spells it, "/" included
  std::string diskPrefix_;    // folder part as given
  std::string chosenStem_;    // the chosen file's name on disk, without its extension
  bool upperExtensions_ = false;  // the chosen file's extension is written in capitals
  const ChosenFolder* outer_ = nullptr;
};

}  // namespace files
