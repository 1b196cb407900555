#pragma once
// The folder of the file the user chose, and how the program's derived names meet its entries.
//
// The program derives every other name of a scenario from the chosen file (strips, outputs).
// Those names must reach the folder where the chosen file really lies: its folders are taken
// as they were given, never looked up again by letter case (with "scen/hafen.bmp" beside a
// folder "SCEN/", the scenario lives in "scen/"). Only the last part of a name is matched
// without regard to case, among the entries of that folder:
//   1. the spelling of the chosen file's own stem, the extension in the case of its extension;
//   2. the name's stem as derived, the extension in the case of the chosen file's extension;
//   3. the name exactly as derived;
//   4. any other case variant, the first in byte order.
// So the chosen file is the file chosen, and the strips found at load and at save (".QX1"
// and ".qx1") are the same files. A ChosenFolder is a plain value: nothing is looked up
// through it unless it is asked.

#include <string>

namespace files {

class ChosenFolder {
 public:
  // chosenPath: the path as the user gave it.
  explicit ChosenFolder(const std::string& chosenPath);

  // The folder on disk ("." for a path without one).
  std::string Folder() const;
  // The chosen file as it is named on disk (its own spelling when it exists so).
  std::string Chosen() const { return diskPrefix_ + chosenName_; }
  // The entry on disk that a derived name (no folder part) means in this folder. A name
  // with no entry keeps its derived spelling.
  std::string Entry(const std::string& derivedName) const;

 private:
  std::string diskPrefix_;    // folder part as given, "/" included
  std::string chosenName_;    // the chosen file's name on disk
  std::string chosenStem_;    // the same without its extension
  bool upperExtensions_ = false;  // the chosen file's extension is written in capitals
};

}  // namespace files
