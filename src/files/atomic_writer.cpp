#include <cerrno>
#include <cstdio>

#include "errors/errors.h"
#include "files/files.h"
#include "files/folder_listing.h"
#include "files/path_parts.h"
#include "files/replace_rules.h"
#include "files/save_journal.h"
#include "files/system_calls.h"

namespace files {
namespace {

// Small writes are gathered here; what is at least this large goes to the file directly.
constexpr size_t kBufferBytes = size_t(64) << 10;

bool TemporaryFilesUnsupported(int err) { return err == EOPNOTSUPP || err == EISDIR || err == EINVAL || err == ENOENT; }

[[noreturn]] void ThrowJudgement(const std::string& path, const detail::Judgement& j) {
  errors::ThrowFileCreate(j.culprit.empty() ? path : detail::FolderPrefix(path) + j.culprit, j.err);
}

// Opens the folder of the entry that path names (folder and name as on disk); heldFd, when
// not -1, is the folder already open for the save, used in its place. Raises as
// CheckReplaceable describes.
int OpenFolderOf(const std::string& path, int heldFd, std::string& folder, std::string& name) {
  const std::string onDisk = Resolve(path);
  folder = detail::FolderOf(onDisk);
  name = detail::NameOf(onDisk);
  if (name.empty() || name == "." || name == "..") errors::ThrowFileCreate(path, EISDIR);
  int dirFd = -1;
  const int err = heldFd >= 0 ? sys::DuplicateFolder(heldFd, dirFd) : sys::OpenFolder(folder, dirFd);
  if (err != 0) errors::ThrowFileCreate(path, err);
  return dirFd;
}

}  // namespace

std::string TemporaryNameFor(const std::string& name) {
  // The same output always gets the same temporary name, so a save clears what an
  // interrupted save of that output left.
  return detail::HiddenName(".vk", name);
}

void CheckReplaceable(const std::string& path, int heldFolderFd) {
  std::string folder, name;
  const int dirFd = OpenFolderOf(path, heldFolderFd, folder, name);
  const detail::Judgement j = detail::JudgeEntry(dirFd, name);
  sys::Close(dirFd);
  if (j.err != 0) ThrowJudgement(path, j);
}

void CheckJournalName(const std::string& firstOutput, int heldFolderFd) {
  std::string folder, name;
  const int dirFd = OpenFolderOf(firstOutput, heldFolderFd, folder, name);
  const bool free = detail::JournalSlotFree(dirFd);
  sys::Close(dirFd);
  if (!free) errors::ThrowFileCreate(detail::FolderPrefix(Resolve(firstOutput)) + detail::JournalSlotName(0), EEXIST);
}

AtomicWriter::AtomicWriter(const std::string& path, int heldFolderFd) : path_(path) {
  try {
    Open(heldFolderFd);
  } catch (...) {
    Release();  // no destructor runs for a writer that was never made
    throw;
  }
}

void AtomicWriter::Open(int heldFolderFd) {
  dirFd_ = OpenFolderOf(path_, heldFolderFd, folder_, name_);
  const detail::Judgement j = detail::JudgeEntry(dirFd_, name_);
  if (j.err != 0) ThrowJudgement(path_, j);
  // Created with 0666: the umask or the folder's default ACL decides, as for any new file.
  int err = sys::CreateUnnamed(dirFd_, fd_);
  if (err != 0 && TemporaryFilesUnsupported(err)) err = OpenNamedTemporary();
  if (err != 0) errors::ThrowFileCreate(path_, err);
  if (j.exists && j.old.kind == sys::EntryKind::kFile) keptMode_ = detail::KeepMetadata(fd_, j.old);
  buffer_.reserve(kBufferBytes);
}

int AtomicWriter::OpenNamedTemporary() {
  const std::string temp = TemporaryNameFor(name_);
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int err = sys::CreateExclusive(dirFd_, temp, fd_);
    if (err == 0) {
      temp_ = temp;
      return 0;
    }
    if (err != EEXIST) return err;
    // Left by an interrupted save of this output (judged a file of this user).
    sys::Unlink(dirFd_, temp);
  }
  return EEXIST;
}

AtomicWriter::~AtomicWriter() { Release(); }

void AtomicWriter::Release() noexcept {
  if (fd_ >= 0) sys::Close(fd_);
  fd_ = -1;
  if (!committed_ && !temp_.empty()) sys::Unlink(dirFd_, temp_);
  if (dirFd_ >= 0) sys::Close(dirFd_);
  dirFd_ = -1;
}

void AtomicWriter::WriteOut(const uint8_t* p, size_t size) {
  if (const int err = sys::Write(fd_, p, size); err != 0) errors::ThrowWriteError(err);
  written_ += size;
  StartWriteBack();
}

void AtomicWriter::WriteOut(std::span<const std::span<const uint8_t>> pieces) {
  if (const int err = sys::WriteGathered(fd_, pieces, written_); err != 0) errors::ThrowWriteError(err);
  StartWriteBack();
}

void AtomicWriter::StartWriteBack() {
  // The disk starts on each few megabytes while the next are being made, so the sync at
  // the end waits only for the last of them instead of the whole file. A hint: where the
  // file system does not take it, the sync does all the work as before.
  constexpr uint64_t kWriteBackStep = 4 << 20;
  if (written_ - writeBackFrom_ < kWriteBackStep) return;
  sys::StartWriteBack(fd_, writeBackFrom_, written_ - writeBackFrom_);
  writeBackFrom_ = written_;
}

void AtomicWriter::Write(const void* data, size_t size) {
  if (completed_) errors::ThrowWriteError();  // nothing is added to a completed file
  const auto* p = static_cast<const uint8_t*>(data);
  if (buffer_.size() + size > buffer_.capacity()) Flush();
  if (size >= buffer_.capacity()) {
    WriteOut(p, size);  // large blocks go straight to the file
    return;
  }
  buffer_.insert(buffer_.end(), p, p + size);
}

void AtomicWriter::Write(std::span<const std::span<const uint8_t>> pieces) {
  size_t total = 0;
  for (std::span<const uint8_t> piece : pieces) total += piece.size();
  if (total < kBufferBytes) {
    for (std::span<const uint8_t> piece : pieces) Write(piece);
    return;
  }
  Flush();
  WriteOut(pieces);
}

void AtomicWriter::Flush() {
  WriteOut(buffer_.data(), buffer_.size());
  buffer_.clear();
}

void AtomicWriter::NameTemporary() {
  const std::string temp = TemporaryNameFor(name_);
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int err = sys::NameOpenFile(fd_, dirFd_, temp);
    if (err == 0) {
      temp_ = temp;
      return;
    }
    if (err != EEXIST) errors::ThrowFileCreate(path_, err);
    sys::Unlink(dirFd_, temp);  // left by an interrupted save of this output
  }
  errors::ThrowFileCreate(path_, EEXIST);
}

void AtomicWriter::Complete() {
  if (completed_) return;
  Flush();
  std::vector<uint8_t>().swap(buffer_);  // a save keeps several completed files open
  // Only now: a write by anyone but root clears set-user-ID and set-group-ID.
  if (keptMode_)
    if (const int err = detail::ApplyKeptMode(fd_, *keptMode_); err != 0) errors::ThrowFileCreate(path_, err);
  if (const int err = sys::Sync(fd_); err != 0) errors::ThrowFileSync(path_, err);
  completed_ = true;
}

uint64_t AtomicWriter::CompleteForCommit() {
  Complete();
  sys::EntryInfo info;
  if (const int err = sys::StatOpen(fd_, info); err != 0) errors::ThrowFileCreate(path_, err);
  newId_ = info.id;
  return newId_;
}

void AtomicWriter::Stage() {
  CompleteForCommit();
  // An unnamed file is named only now, just before its rename: a second writer of the same
  // output (a save within a save) can never take the name from under a completed file.
  if (temp_.empty()) NameTemporary();
  const int fd = fd_;
  fd_ = -1;
  if (const int err = sys::Close(fd); err != 0) errors::ThrowFileSync(path_, err);
}

std::string AtomicWriter::TemporaryName() const { return temp_.empty() ? TemporaryNameFor(name_) : temp_; }

void AtomicWriter::Placed() { committed_ = true; }

void AtomicWriter::Commit() {
  const FolderState before = StateBeforeChange(folder_);
  Stage();
  if (const int err = sys::Rename(dirFd_, temp_, name_); err != 0) errors::ThrowFileCreate(path_, err);
  committed_ = true;
  FolderSyncs::Changed(dirFd_, folder_);  // makes the rename itself durable
  NoteCreated(folder_, name_, before);    // the temporary name came and went: no look-up asks for it
}

void WriteFile(const std::string& path, std::span<const uint8_t> bytes) {
  AtomicWriter writer(path);
  writer.Write(bytes);
  writer.Commit();
}

namespace {
thread_local FolderSyncs* g_openFolderSyncs = nullptr;
}

FolderSyncs::FolderSyncs() : previous_(g_openFolderSyncs) { g_openFolderSyncs = this; }

FolderSyncs::~FolderSyncs() {
  try {
    Sync();
  } catch (const Exception&) {
    // Only when a failure is already on its way out: Sync was not reached.
  }
  g_openFolderSyncs = previous_;
}

void FolderSyncs::Sync() {
  int failed = 0;
  std::string failedFolder;
  for (const auto& [folder, fd] : folders_) {
    if (const int err = sys::Sync(fd); err != 0 && failed == 0) failed = err, failedFolder = folder;
    sys::Close(fd);
  }
  folders_.clear();
  if (failed != 0) errors::ThrowFileSync(failedFolder, failed);
}

void FolderSyncs::Changed(int dirFd, const std::string& folder) {
  FolderSyncs* open = g_openFolderSyncs;
  if (open != nullptr) {
    for (const auto& noted : open->folders_)
      if (noted.first == folder) return;
    int fd = -1;
    if (sys::DuplicateFolder(dirFd, fd) == 0) {
      try {
        open->folders_.emplace_back(folder, fd);
        return;
      } catch (...) {
        sys::Close(fd);
      }
    }
  }
  if (const int err = sys::Sync(dirFd); err != 0) errors::ThrowFileSync(folder, err);
}

}  // namespace files
