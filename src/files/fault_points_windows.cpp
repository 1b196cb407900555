#ifdef VK_FILE_FAULTS

#include "files/fault_points.h"

#include <mutex>

#include "files/windows_system.h"

namespace files::sys::faults {
namespace {

std::mutex mutex;
std::vector<std::string> calls;
long faultAt = 0;
int faultErr = 0;

}  // namespace

void Arm(long at, int err) {
  std::lock_guard lock(mutex);
  faultAt = at;
  faultErr = err;
  calls.clear();
}

std::vector<std::string> CallsSoFar() {
  std::lock_guard lock(mutex);
  return calls;
}

int Hit(const char* kind) {
  std::lock_guard lock(mutex);
  calls.push_back(kind);
  if (long(calls.size()) != faultAt) return 0;
  if (faultErr == 0) ::TerminateProcess(::GetCurrentProcess(), 137);
  return faultErr;
}

}  // namespace files::sys::faults

#endif
