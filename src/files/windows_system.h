#pragma once
// What the Windows side of the file layer shares (inside src/files, Windows only): paths turned
// into the system's UTF-16 form at the door, Win32 error codes turned into errno values, and
// the table of handles behind the int descriptors of system_calls.h.

#include <windows.h>

#include <string>

namespace files::win {

// UTF-8 to UTF-16 for the system's calls; err gets EILSEQ for bytes that are no UTF-8 (a name
// is never guessed at). Back to UTF-8: platform::Utf8FromWide.
std::wstring Wide(const std::string& text, int& err);
// The absolute path in the form that lifts the 260-character limit: "\\?\C:\..." or
// "\\?\UNC\server\share\...". err as for Wide.
std::wstring LongPath(const std::string& path, int& err);
// name in the folder held open as dirFd.
std::wstring InHeldFolder(int dirFd, const std::string& name, int& err);

// The errno value the program words for a Win32 error code (one home for the mapping).
int ErrnoOf(DWORD code);
inline int LastErrno() { return ErrnoOf(::GetLastError()); }

// Descriptors: a handle kept under a small number, with the path it was opened by (a folder's
// path is what relative names are joined to).
int Hold(HANDLE handle, std::wstring path, bool folder);
HANDLE HandleOf(int fd);                 // INVALID_HANDLE_VALUE for an unknown descriptor
const std::wstring* PathOf(int fd);      // nullptr for an unknown descriptor
bool IsFolder(int fd);
// Closes the handle and frees the number. 0 or the errno value.
int Release(int fd);

}  // namespace files::win
