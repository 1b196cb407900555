#pragma once
// One listing per folder and process. A run that looks up many names in one folder reads
// the folder once, keeps the listing current with its own writes, and lists it again only
// when something else has changed the folder (its modification time or identity moved).
// Safe to use from several threads at once.

#include <string>
#include <vector>

#include "files/files.h"

namespace files {

// The entries of folder whose names equal name without regard to the case of a-z and A-Z,
// in byte order (so the choice never depends on the order of the folder on disk). Empty when
// there is none or the folder cannot be read.
std::vector<std::string> CaseVariants(const std::string& folder, const std::string& name);

// The state of a folder just before this process adds or replaces an entry in it; handed
// back to NoteCreated after the change, so that a listing that was current stays current
// (an empty name: an entry that no look-up asks for, such as a temporary file).
// The folder's stamp: `exists` is false when it is no folder that could be looked at.
using FolderState = FileStamp;
FolderState StateBeforeChange(const std::string& folder);
void NoteCreated(const std::string& folder, const std::string& name, const FolderState& before);
// The same for several names made by one change (a save's set; its hidden names came and went).
void NoteCreated(const std::string& folder, const std::vector<std::string>& names, const FolderState& before);

// How many times this process has read a folder listing (for the tests and benchmarks).
unsigned long long FolderReadsSoFar();

}  // namespace files
