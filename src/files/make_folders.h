#pragma once
// The folder that outputs go into, made where it is missing.

#include <string>

namespace files {

// Makes the folder and every missing folder above it (as mkdir -p). Raises EFCreateError
// "Ordner \"<folder>\" kann nicht erstellt werden. <reason>" naming the first folder on the
// way that is not there and cannot be made (access denied, a read-only medium), or that is
// a file ("Die Datei ist bereits vorhanden").
void MakeFolders(const std::string& path);

// Raises what MakeFolders would raise, without making anything: for a dry run.
void CheckFoldersCanBeMade(const std::string& path);

}  // namespace files
