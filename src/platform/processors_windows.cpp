#include <windows.h>

#include <algorithm>
#include <bit>
#include <cstdint>

#include "platform/processors.h"

namespace platform {

int UsableProcessors() {
  DWORD_PTR process = 0, system = 0;
  if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) && process != 0)
    return std::popcount(uint64_t(process));
  // Both masks are 0 for a process whose threads span several processor groups (more than 64
  // processors): then every active processor counts.
  const DWORD active = ::GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
  return active > 0 ? int(std::min<DWORD>(active, 256)) : 1;
}

}  // namespace platform
