#include <windows.h>

#include "graphics/memory/system_pages.h"

namespace system_pages {

// Committed pages read as zero and take memory only once written. Huge pages need a privilege
// that programs do not hold by default: blocks are made of small pages whatever is asked.
uint8_t* Map(size_t length, bool) {
  return static_cast<uint8_t*>(::VirtualAlloc(nullptr, length, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
}

void Unmap(uint8_t* data, size_t) noexcept { ::VirtualFree(data, 0, MEM_RELEASE); }

uint64_t PhysicalBytes() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  return ::GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
}

}  // namespace system_pages
