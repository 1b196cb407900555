#pragma once
// For the failure tests on Windows alone, where no library can be preloaded as on POSIX
// (tests/faults/fault_shim.c): the calls of system_calls.h that decide what a crash of a
// save leaves (link, rename, unlink, sync) are counted, and the chosen one fails or ends the
// process. Only the test library vk_files_faults has them (VK_FILE_FAULTS); the program's
// own file layer has no such hook.

#ifdef VK_FILE_FAULTS

#include <string>
#include <vector>

namespace files::sys::faults {

// The call numbered at (from 1, counted from now) returns err instead of being made; with err
// 0 the process ends there at once, as a kill would end it. at 0: no fault.
void Arm(long at, int err);
// The kinds of the calls counted since the last Arm ("link", "rename", "unlink", "sync").
std::vector<std::string> CallsSoFar();
// Counts a call of that kind: 0 to make it, or the error it returns.
int Hit(const char* kind);

}  // namespace files::sys::faults

#endif
