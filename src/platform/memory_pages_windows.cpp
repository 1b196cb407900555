#include <windows.h>

#include "platform/memory_pages.h"

namespace platform::pages {

// Committed pages read as zero and take memory only once written. Huge pages need a privilege
// that programs do not hold by default: blocks are made of small pages whatever is asked.
uint8_t* Map(size_t length, bool) {
  return static_cast<uint8_t*>(::VirtualAlloc(nullptr, length, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
}

void Unmap(uint8_t* data, size_t) noexcept { ::VirtualFree(data, 0, MEM_RELEASE); }

}  // namespace platform::pages
