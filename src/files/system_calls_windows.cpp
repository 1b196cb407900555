#include "files/system_calls.h"

#include <algorithm>
#include <cerrno>

#include "files/fault_points.h"
#include "files/windows_system.h"

namespace files::sys {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// 100-nanosecond ticks since 1601 as seconds and nanoseconds.
void SplitTime(LARGE_INTEGER ticks, int64_t& sec, int64_t& nsec) {
  sec = ticks.QuadPart / 10000000;
  nsec = (ticks.QuadPart % 10000000) * 100;
}

int Fill(HANDLE handle, EntryInfo& info, bool followed) {
  info = {};
  BY_HANDLE_FILE_INFORMATION byHandle;
  FILE_BASIC_INFO basic;
  if (!::GetFileInformationByHandle(handle, &byHandle) ||
      !::GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic))
    return win::LastErrno();
  const DWORD attributes = byHandle.dwFileAttributes;
  if (!followed && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    // Links and junctions are links; other reparse points (placeholders of files kept
    // elsewhere, deduplicated files) are what they stand for.
    FILE_ATTRIBUTE_TAG_INFO tag;
    if (::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag) &&
        (tag.ReparseTag == IO_REPARSE_TAG_SYMLINK || tag.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT))
      info.kind = EntryKind::kLink;
  }
  if (info.kind == EntryKind::kMissing) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
      info.kind = EntryKind::kFolder;
    else
      info.kind = ::GetFileType(handle) == FILE_TYPE_DISK ? EntryKind::kFile : EntryKind::kOther;
  }
  info.volume = byHandle.dwVolumeSerialNumber;
  info.id = (uint64_t(byHandle.nFileIndexHigh) << 32) | byHandle.nFileIndexLow;
  info.size = (uint64_t(byHandle.nFileSizeHigh) << 32) | byHandle.nFileSizeLow;
  SplitTime(basic.LastWriteTime, info.mtimeSec, info.mtimeNsec);
  SplitTime(basic.ChangeTime, info.ctimeSec, info.ctimeNsec);
  info.readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  return 0;
}

HANDLE Open(const std::wstring& path, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
  return ::CreateFileW(path.c_str(), access, share, nullptr, disposition, flags, nullptr);
}

int StatWide(const std::wstring& path, EntryInfo& info, bool followLinks) {
  info = {};
  const HANDLE handle = Open(path, FILE_READ_ATTRIBUTES, kShareAll, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT));
  if (handle == INVALID_HANDLE_VALUE) return win::LastErrno();
  const int err = Fill(handle, info, followLinks);
  ::CloseHandle(handle);
  return err;
}

// Opens a folder by its path for what access asks; ENOTDIR for anything else.
int OpenFolderWide(const std::wstring& path, DWORD access, int& fd) {
  fd = -1;
  const HANDLE handle = Open(path, access | FILE_READ_ATTRIBUTES | SYNCHRONIZE, kShareAll, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS);
  if (handle == INVALID_HANDLE_VALUE) return win::LastErrno();
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(handle, &info) || !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    ::CloseHandle(handle);
    return ENOTDIR;
  }
  fd = win::Hold(handle, path, true);
  return 0;
}

// The names of from and to in the held folder.
int Pair(int dirFd, const std::string& from, const std::string& to, std::wstring& wideFrom, std::wstring& wideTo) {
  int err = 0;
  wideFrom = win::InHeldFolder(dirFd, from, err);
  if (err == 0) wideTo = win::InHeldFolder(dirFd, to, err);
  return err;
}

int Result(BOOL ok) { return ok ? 0 : win::LastErrno(); }

// Where the failure tests' faults hit (fault_points.h); nothing in the program itself.
#ifdef VK_FILE_FAULTS
#define VK_FAULT_POINT(kind) \
  if (const int fault = faults::Hit(kind); fault != 0) return fault
#else
#define VK_FAULT_POINT(kind) static_cast<void>(0)
#endif

}  // namespace

int OpenFolder(const std::string& path, int& fd) {
  int err = 0;
  const std::wstring wide = win::LongPath(path, err);
  return err != 0 ? err : OpenFolderWide(wide, 0, fd);
}

int DuplicateFolder(int fd, int& copy) {
  copy = -1;
  const std::wstring* path = win::PathOf(fd);
  HANDLE duplicate = INVALID_HANDLE_VALUE;
  if (path == nullptr || !win::IsFolder(fd)) return EBADF;
  if (!::DuplicateHandle(::GetCurrentProcess(), win::HandleOf(fd), ::GetCurrentProcess(), &duplicate, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
    return win::LastErrno();
  copy = win::Hold(duplicate, *path, true);
  return 0;
}

int CreateUnnamed(int, int& fd) {
  fd = -1;
  return EOPNOTSUPP;  // Windows has no unnamed files: the writer names its new file at once
}

int CreateExclusive(int dirFd, const std::string& name, int& fd) {
  fd = -1;
  int err = 0;
  const std::wstring path = win::InHeldFolder(dirFd, name, err);
  if (err != 0) return err;
  // Others may read it while it is written, never write it; the save itself may remove a
  // journal it still holds open.
  const HANDLE handle = Open(path, GENERIC_WRITE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_DELETE,
                             CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
  if (handle == INVALID_HANDLE_VALUE) return win::LastErrno();
  fd = win::Hold(handle, path, false);
  return 0;
}

int NameOpenFile(int, int, const std::string&) { return EOPNOTSUPP; }  // no unnamed files to name

int Link(int dirFd, const std::string& from, const std::string& to) {
  VK_FAULT_POINT("link");
  std::wstring wideFrom, wideTo;
  if (const int err = Pair(dirFd, from, to, wideFrom, wideTo); err != 0) return err;
  return Result(::CreateHardLinkW(wideTo.c_str(), wideFrom.c_str(), nullptr));
}

int Rename(int dirFd, const std::string& from, const std::string& to) {
  VK_FAULT_POINT("rename");
  std::wstring wideFrom, wideTo;
  if (const int err = Pair(dirFd, from, to, wideFrom, wideTo); err != 0) return err;
  // Write-through: the rename is on disk when the call returns.
  if (::MoveFileExW(wideFrom.c_str(), wideTo.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
  const DWORD code = ::GetLastError();
  // A target another handle holds open (with the sharing that allows it) is replaced by
  // ReplaceFileW where the rename is refused.
  if ((code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION) &&
      ::GetFileAttributesW(wideTo.c_str()) != INVALID_FILE_ATTRIBUTES &&
      ::ReplaceFileW(wideTo.c_str(), wideFrom.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
    return 0;
  return win::ErrnoOf(code);
}

int RenameNoReplace(int dirFd, const std::string& from, const std::string& to) {
  VK_FAULT_POINT("rename");
  std::wstring wideFrom, wideTo;
  if (const int err = Pair(dirFd, from, to, wideFrom, wideTo); err != 0) return err;
  return Result(::MoveFileExW(wideFrom.c_str(), wideTo.c_str(), MOVEFILE_WRITE_THROUGH));
}

int Unlink(int dirFd, const std::string& name) {
  VK_FAULT_POINT("unlink");
  int err = 0;
  const std::wstring path = win::InHeldFolder(dirFd, name, err);
  return err != 0 ? err : Result(::DeleteFileW(path.c_str()));
}

int Sync(int fd) {
  VK_FAULT_POINT("sync");
  // A folder needs none: renames are written through, and NTFS journals its metadata.
  if (win::IsFolder(fd)) return 0;
  return Result(::FlushFileBuffers(win::HandleOf(fd)));
}

int Close(int fd) { return win::Release(fd); }

int Stat(int dirFd, const std::string& name, EntryInfo& info) {
  int err = 0;
  const std::wstring path = win::InHeldFolder(dirFd, name, err);
  if (err != 0) {
    info = {};
    return err;
  }
  return StatWide(path, info, false);
}

int StatOpen(int fd, EntryInfo& info) {
  const HANDLE handle = win::HandleOf(fd);
  if (handle == INVALID_HANDLE_VALUE) {
    info = {};
    return EBADF;
  }
  return Fill(handle, info, true);
}

int StatPath(const std::string& path, EntryInfo& info, bool followLinks) {
  int err = 0;
  const std::wstring wide = win::LongPath(path, err);
  if (err != 0) {
    info = {};
    return err;
  }
  return StatWide(wide, info, followLinks);
}

int Write(int fd, const void* data, size_t size) {
  const HANDLE handle = win::HandleOf(fd);
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t done = 0; done < size;) {
    const DWORD part = DWORD(std::min<size_t>(size - done, size_t(1) << 30));
    DWORD n = 0;
    if (!::WriteFile(handle, p + done, part, &n, nullptr)) return win::LastErrno();
    if (n == 0) return ENOSPC;  // nothing taken: no room
    done += n;
  }
  return 0;
}

int WriteGathered(int fd, std::span<const std::span<const uint8_t>> pieces, uint64_t& written) {
  for (std::span<const uint8_t> piece : pieces) {
    if (const int err = Write(fd, piece.data(), piece.size()); err != 0) return err;
    written += piece.size();
  }
  return 0;
}

int WriteAt(int fd, uint64_t offset, const void* data, size_t size) {
  const HANDLE handle = win::HandleOf(fd);
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t done = 0; done < size;) {
    OVERLAPPED at{};
    at.Offset = DWORD(offset + done);
    at.OffsetHigh = DWORD((offset + done) >> 32);
    const DWORD part = DWORD(std::min<size_t>(size - done, size_t(1) << 30));
    DWORD n = 0;
    if (!::WriteFile(handle, p + done, part, &n, &at)) return win::LastErrno();
    if (n == 0) return EIO;
    done += n;
  }
  return 0;
}

void StartWriteBack(int, uint64_t, uint64_t) {
  // Windows takes no such hint: FlushFileBuffers writes the whole file when it is complete.
}

int ReadSmallFile(int dirFd, const std::string& name, size_t maxBytes, std::string& text) {
  text.clear();
  int err = 0;
  const std::wstring path = win::InHeldFolder(dirFd, name, err);
  if (err != 0) return err;
  const HANDLE handle = Open(path, GENERIC_READ, kShareAll, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT);
  if (handle == INVALID_HANDLE_VALUE) return win::LastErrno();
  EntryInfo info;
  if (Fill(handle, info, false) != 0 || info.kind != EntryKind::kFile || info.size > maxBytes) {
    err = EINVAL;
  } else {
    text.resize(size_t(info.size));
    size_t got = 0;
    DWORD n = 0;
    while (got < text.size() && ::ReadFile(handle, text.data() + got, DWORD(text.size() - got), &n, nullptr) && n > 0)
      got += n;
    text.resize(got);
  }
  ::CloseHandle(handle);
  return err;
}

int MakeFolder(const std::string& path) {
  int err = 0;
  const std::wstring wide = win::LongPath(path, err);
  return err != 0 ? err : Result(::CreateDirectoryW(wide.c_str(), nullptr));
}

int MayAddEntries(const std::string& folder) {
  // Opening the folder for adding a file is refused where its access list does not allow it.
  int err = 0, fd = -1;
  const std::wstring wide = win::LongPath(folder, err);
  if (err == 0) err = OpenFolderWide(wide, FILE_ADD_FILE, fd);
  if (err == 0) Close(fd);
  return err;
}

int MayAddEntriesAt(int dirFd) {
  const std::wstring* path = win::PathOf(dirFd);
  if (path == nullptr) return EBADF;
  int fd = -1;
  const int err = OpenFolderWide(*path, FILE_ADD_FILE, fd);
  if (err == 0) Close(fd);
  return err;
}

}  // namespace files::sys
