#pragma once
// The journal of a save (inside src/files only): a small hidden file in the folder written
// that names, for each output, the entry replaced, the hard link that keeps the old file
// (the backup) and the new file's temporary name, with the file ids (inodes) of the old and
// the new file. It is on disk before the first rename. A save that ends before its commit mark is
// undone by the next load or save of that folder (under the folder lock); one that ends after
// it is finished: its backups are removed.

#include <cstdint>
#include <string>
#include <vector>

namespace files::detail {

struct JournalEntry {
  std::string name;    // the output's entry
  std::string backup;  // the hard link keeping the old entry; empty when there was none
  std::string temp;    // the new file's temporary name
  uint64_t oldId = 0, newId = 0;  // 64 bits on every system
};

// Hidden names made from an output name; the same output always gets the same names.
// prefix and 16 hex digits of a hash of the name.
std::string HiddenName(const char* prefix, const std::string& name);
std::string BackupNameFor(const std::string& name);

// A folder has a fixed number of journal names, ".vkj00" to ".vkj63", one for each save that
// runs in it at once: finding the journals of a folder so costs a few look-ups, however many
// entries it has.
constexpr int kJournalSlots = 64;
std::string JournalSlotName(int slot);

// Creates the journal (never over an existing entry), writes and syncs it; fd stays open for
// the commit mark. 0 or the system's error code.
int WriteJournal(int dirFd, const std::string& journal, const std::vector<JournalEntry>& entries, int& fd);
// Marks the journal's save committed and syncs the mark.
int MarkCommitted(int fd);
// Takes the mark back after its sync failed (it may have reached the disk all the same).
void MarkOpenAgain(int fd);

// Puts back what the entries name as it was before their save (old entries under their names,
// no backup or temporary name left), in an order that is safe to repeat. 0 or the first error.
int UndoSave(int dirFd, const std::vector<JournalEntry>& entries);

// A free journal name in the folder, taken for a save of this process (recovery of another
// save passes it over) until released; 0, or EEXIST when every name is taken.
int TakeJournalSlot(int dirFd, std::string& journal);
void ReleaseJournalSlot(int dirFd, const std::string& journal);

// Undoes (or, past its commit mark, finishes) every save whose journal lies in the folder and
// belongs to no save of this process. Raises naming the journal when that fails.
void RecoverInterruptedSaves(int dirFd, const std::string& folder);
// True when the folder has a free journal name.
bool JournalSlotFree(int dirFd);
// The journals in the folder that belong to no save of this process, by path.
std::vector<std::string> InterruptedSaves(const std::string& folder);

}  // namespace files::detail
