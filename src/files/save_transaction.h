#pragma once
// Several completed files put in place of their names as one, with a single commit point.
//
// Before the first rename every name that will be replaced is kept under a hidden backup name
// (a hard link in the same folder) and a journal naming every name, backup and new file is
// on disk. Then the new files are renamed over their names, the folder is synced, and the
// journal is marked committed: that mark is the commit. Only then are the backups and the
// journal removed. A failure at any step before the commit puts every name back as it was
// and removes the new files; a process that dies before it leaves the journal, and the next
// load or save of the folder undoes the save (LockedFolder).

#include <span>

#include "files/files.h"
#include "files/folder_lock.h"

namespace files {

// Every writer writes into the folder held open (made with its descriptor). noReplace: an
// existing entry of any output name fails the save, checked again by the rename itself.
//   a name that may not be replaced: EFCreateError "Datei \"<path>\" kann nicht erstellt werden. ..."
//   a sync that fails: EFCreateError "Datei \"<path>\" kann nicht auf den Datenträger geschrieben werden. ..."
//   the folder's path led elsewhere meanwhile: EFCreateError "Der Ordner \"...\" wurde während des Speicherns ersetzt"
void CommitTogether(const LockedFolder& folder, std::span<AtomicWriter* const> writers, bool noReplace);

}  // namespace files
