#pragma once
// The picture memory of the process, as a caller of the engine sets it up: how freed memory
// is kept (once, at start-up), the budget for all pictures, and the reservation a piece of
// work makes before it starts. The rules themselves live in graphics/memory.

#include "graphics/memory/memory_budget.h"
#include "graphics/memory/picture_memory.h"

namespace scenario {

using ::KeepFreedPictureMemory;
using ::MemoryReservation;
using ::SetMemoryBudgetBytes;

}  // namespace scenario
