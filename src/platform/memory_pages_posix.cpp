#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "platform/memory_pages.h"

namespace platform::pages {
namespace {

size_t RoundUp(size_t n, size_t unit) { return (n + unit - 1) / unit * unit; }

}  // namespace

uint8_t* Map(size_t length, bool huge) {
  // A huge block is mapped with room to spare and cut to the alignment (the kernel then fills
  // a fault with a whole huge page: 512 times fewer faults).
  const size_t slack = huge ? kHugePage : 0;
  void* p = ::mmap(nullptr, length + slack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  auto* start = static_cast<uint8_t*>(p);
  if (!huge) return start;
  auto* aligned = reinterpret_cast<uint8_t*>(RoundUp(reinterpret_cast<uintptr_t>(start), kHugePage));
  const size_t head = size_t(aligned - start);
  if (head > 0) ::munmap(start, head);
  if (slack - head > 0) ::munmap(aligned + length, slack - head);
  ::madvise(aligned, length, MADV_HUGEPAGE);  // a hint: without it, small pages as before
  return aligned;
}

void Unmap(uint8_t* data, size_t length) noexcept { ::munmap(data, length); }

}  // namespace platform::pages
