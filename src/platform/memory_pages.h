#pragma once
// Whole pages of memory straight from the operating system, for the picture memory. One
// implementation per system (memory_pages_posix.cpp, memory_pages_windows.cpp).

#include <cstddef>
#include <cstdint>

namespace platform::pages {

inline constexpr size_t kPage = 4096;
inline constexpr size_t kHugePage = size_t(2) << 20;

// length bytes of fresh pages (length a multiple of kPage), reading as zero until written;
// nullptr when the system refuses. huge: aligned to kHugePage, and filled in huge pages
// where the system does that on request (length a multiple of kHugePage).
uint8_t* Map(size_t length, bool huge);
// Gives back a block that Map returned, with the length it was asked for.
void Unmap(uint8_t* data, size_t length) noexcept;

}  // namespace platform::pages
