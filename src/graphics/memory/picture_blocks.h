#pragma once
// Large blocks of picture memory: mapped from the system directly (in huge pages where the
// caller fills every byte) and, when freed, kept by the freeing thread for its next picture.
//
// A batch worker makes the same pictures scenario after scenario: a landscape of a hundred
// megabytes, strips of several. Taken fresh each time, every page costs a fault that clears
// and maps it (on a virtual machine tens of microseconds, more than the pixel work on it), and
// freeing a block from one thread stalls the other thread's faults. Kept and reused, a worker
// touches fresh memory only for its first scenario. What the threads keep idle is bounded
// together (IdleLimitBytes), and a thread gives its own back when it ends.

#include <cstddef>
#include <cstdint>

namespace picture_blocks {

// Blocks from this size on go through here; smaller ones stay with the C library's heap.
inline constexpr size_t kMinimumBytes = size_t(1) << 20;

// A block of at least size bytes (size >= kMinimumBytes); nullptr when the system refuses.
// zeroed: every byte reads as zero, and pages never written take no memory (such a block is
// always fresh, in small pages). Otherwise the content is undefined and the caller is
// expected to write it all: a kept block is reused, a fresh one is mapped in huge pages.
// *mapped receives the length to hand back to Give.
uint8_t* Take(size_t size, bool zeroed, size_t* mapped);

// Frees a block from Take: kept by the calling thread for reuse, or unmapped.
void Give(uint8_t* data, size_t mapped) noexcept;

// The most all threads together keep idle: an eighth of the memory budget, at most 512 MiB.
size_t IdleLimitBytes();
// What the calling thread keeps idle now.
size_t IdleBytesOfThisThread();
// Gives what the calling thread keeps idle back to the system.
void GiveBackIdle();

}  // namespace picture_blocks
