// The physical memory as the system tells it, for the test of the default memory budget. A file
// of its own: the macros of windows.h (RGB, SRCCOPY ...) would rename the picture model's names.
#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

uint64_t PhysicalMemoryOfTheSystem() {
#ifdef _WIN32
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  return GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
#else
  return uint64_t(sysconf(_SC_PHYS_PAGES)) * uint64_t(sysconf(_SC_PAGE_SIZE));
#endif
}
