#include "files/save_transaction.h"

#include <cerrno>
#include <vector>

#include "errors/errors.h"
#include "files/folder_listing.h"
#include "files/path_parts.h"
#include "files/save_journal.h"
#include "files/system_calls.h"

namespace files {
namespace {

// The journal of one save: its name taken among the folder's journal names while the save
// runs, so that a recovery on another thread passes it over.
class JournalFile {
 public:
  explicit JournalFile(int dirFd) : dirFd_(dirFd) { taken_ = detail::TakeJournalSlot(dirFd_, name_); }
  ~JournalFile() {
    if (fd_ >= 0) sys::Close(fd_);
    if (taken_ == 0) detail::ReleaseJournalSlot(dirFd_, name_);
  }
  JournalFile(const JournalFile&) = delete;
  JournalFile& operator=(const JournalFile&) = delete;

  int Write(const std::vector<detail::JournalEntry>& entries) {
    return taken_ != 0 ? taken_ : detail::WriteJournal(dirFd_, name_, entries, fd_);
  }
  int MarkCommitted() { return detail::MarkCommitted(fd_); }
  void MarkOpenAgain() { detail::MarkOpenAgain(fd_); }
  const std::string& Name() const { return name_; }

 private:
  int dirFd_;
  std::string name_;
  int taken_ = 0;
  int fd_ = -1;
};

// Every name back as before; the journal goes only when that worked (otherwise the next
// load or save of the folder finishes it). Then raises the failure.
[[noreturn]] void RollBack(int dirFd, const std::vector<detail::JournalEntry>& entries, const JournalFile& journal,
                           const std::exception_ptr& failure) {
  int err = detail::UndoSave(dirFd, entries);
  if (err == 0) err = sys::Sync(dirFd);
  if (err == 0) sys::Unlink(dirFd, journal.Name());
  std::rethrow_exception(failure);
}

}  // namespace

void CommitTogether(const LockedFolder& folder, std::span<AtomicWriter* const> writers, bool noReplace) {
  if (writers.empty()) return;
  const int dirFd = folder.Fd();
  folder.CheckStillNamed();
  const FolderState before = StateBeforeChange(writers[0]->Folder());

  // What each name is now, under the lock: the entry that the backup keeps.
  std::vector<detail::JournalEntry> entries;
  for (AtomicWriter* w : writers) {
    const uint64_t newId = w->CompleteForCommit();
    detail::JournalEntry e{w->Name(), {}, w->TemporaryName(), 0, newId};
    sys::EntryInfo old;
    if (const int err = sys::Stat(dirFd, e.name, old); err == 0) {
      if (noReplace) errors::ThrowFileCreate(w->Path(), EEXIST);
      e.backup = detail::BackupNameFor(e.name);
      e.oldId = old.id;
    } else if (err != ENOENT) {
      errors::ThrowFileCreate(w->Path(), err);
    }
    entries.push_back(e);
  }

  JournalFile journal(dirFd);
  const std::string journalPath = detail::InFolder(folder.Path(), journal.Name());
  if (const int err = journal.Write(entries); err != 0) {
    if (err == EEXIST) errors::ThrowFileCreate(journalPath, err);  // never another one's entry
    sys::Unlink(dirFd, journal.Name());
    errors::ThrowFileSync(journalPath, err);
  }
  try {
    for (AtomicWriter* w : writers) w->Stage();  // each new file under its temporary name
    for (size_t i = 0; i < writers.size(); ++i)
      if (!entries[i].backup.empty())
        if (const int err = sys::Link(dirFd, entries[i].name, entries[i].backup); err != 0)
          errors::ThrowFileCreate(writers[i]->Path(), err);
    // The journal's name, the temporary names and the backups durable before any name changes.
    if (const int err = sys::Sync(dirFd); err != 0) errors::ThrowFileSync(folder.Path(), err);
    for (size_t i = 0; i < writers.size(); ++i) {
      const detail::JournalEntry& e = entries[i];
      const int err = noReplace ? sys::RenameNoReplace(dirFd, e.temp, e.name) : sys::Rename(dirFd, e.temp, e.name);
      if (err != 0) errors::ThrowFileCreate(writers[i]->Path(), err);
    }
    if (const int err = sys::Sync(dirFd); err != 0) errors::ThrowFileSync(folder.Path(), err);
    if (const int err = journal.MarkCommitted(); err != 0) {
      journal.MarkOpenAgain();
      errors::ThrowFileSync(journalPath, err);
    }
  } catch (const Exception&) {
    RollBack(dirFd, entries, journal, std::current_exception());
  }

  // Committed: what is left is tidying up, which the next recovery finishes should it stop.
  std::vector<std::string> names;
  for (AtomicWriter* w : writers) {
    w->Placed();
    names.push_back(w->Name());
  }
  bool tidy = true;
  for (const detail::JournalEntry& e : entries)
    if (!e.backup.empty()) tidy = sys::Unlink(dirFd, e.backup) == 0 && tidy;
  if (tidy) sys::Unlink(dirFd, journal.Name());  // else the committed journal names what is left
  NoteCreated(writers[0]->Folder(), names, before);
}

}  // namespace files
