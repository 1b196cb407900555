#pragma once
// The machine's memory.

#include <cstdint>

namespace platform {

// The physical memory of the machine in bytes; 0 when the system does not tell it.
uint64_t PhysicalMemoryBytes();

}  // namespace platform
