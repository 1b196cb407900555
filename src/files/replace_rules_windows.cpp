#include <cerrno>

#include "errors/errors.h"
#include "files/files.h"
#include "files/path_parts.h"
#include "files/replace_rules.h"
#include "files/save_journal.h"
#include "files/windows_system.h"

namespace files::detail {
namespace {

Judgement Refuse(int err, std::string culprit = {}) {
  Judgement j;
  j.err = err;
  j.culprit = std::move(culprit);
  return j;
}

// 0 when the entry may be renamed over and linked: opened for that with every sharing, which
// fails for a file another handle holds open without letting others write or remove it.
int MayReplace(int dirFd, const std::string& name) {
  int err = 0;
  const std::wstring path = win::InHeldFolder(dirFd, name, err);
  if (err != 0) return err;
  const HANDLE handle = ::CreateFileW(path.c_str(), DELETE | FILE_WRITE_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return win::LastErrno();
  ::CloseHandle(handle);
  return 0;
}

}  // namespace

Judgement JudgeEntry(int dirFd, const std::string& name) {
  Judgement j;
  if (const int err = sys::Stat(dirFd, name, j.old); err == 0) {
    j.exists = true;
    if (j.old.kind == sys::EntryKind::kFolder) return Refuse(EISDIR);
    // The read-only attribute makes a file read-only for every user.
    if (j.old.kind == sys::EntryKind::kFile && j.old.readOnly) return Refuse(EACCES);
    if (const int refused = MayReplace(dirFd, name); refused != 0) return Refuse(refused);
  } else if (err != ENOENT) {
    return Refuse(err);
  }
  // The new file is made in the folder and renamed there: the folder must take new entries.
  if (const int err = sys::MayAddEntriesAt(dirFd); err != 0) return Refuse(err);
  // The hidden names must be free: a regular file under the temporary name is what an
  // interrupted save left, and is replaced.
  sys::EntryInfo hidden;
  const std::string temp = TemporaryNameFor(name);
  if (sys::Stat(dirFd, temp, hidden) == 0 && hidden.kind != sys::EntryKind::kFile) return Refuse(EEXIST, temp);
  const std::string backup = BackupNameFor(name);
  if (sys::Stat(dirFd, backup, hidden) == 0) return Refuse(EEXIST, backup);
  return j;
}

std::optional<uint32_t> KeepMetadata(int, const sys::EntryInfo&) {
  // A replaced file was writable (the judgement refuses a read-only one); its hidden or
  // archive attributes are not carried over, and its access list is the one the folder gives
  // a new file.
  return std::nullopt;
}

int ApplyKeptMode(int, uint32_t) { return EOPNOTSUPP; }  // no permission bits on Windows

}  // namespace files::detail

namespace files {

void CheckFolderCreatable(const std::string& folder) {
  // The nearest part of the path that exists must be a folder this user may add to.
  std::string existing = folder;
  while (existing.size() > detail::RootLength(existing) && detail::IsSeparator(existing.back())) existing.pop_back();
  sys::EntryInfo info;
  for (int err; (err = sys::StatPath(existing, info, true)) != 0;) {
    if (err != ENOENT) errors::ThrowFileCreate(folder, err);
    const std::string above = detail::FolderOf(existing);
    if (above == existing) errors::ThrowFileCreate(folder, err);
    existing = above;
  }
  if (info.kind != sys::EntryKind::kFolder) errors::ThrowFileCreate(folder, ENOTDIR);
  if (const int err = sys::MayAddEntries(existing); err != 0) errors::ThrowFileCreate(folder, err);
}

}  // namespace files
