#pragma once
// Scoped changes of the process-wide picture limits for tests: the bitmap size bound and the
// memory budget come back to what they were when the guard ends, also when a test stops
// halfway through a failed assertion.

#include <cstdint>

#include "graphics/memory/memory_budget.h"
#include "graphics/model/bitmap.h"

namespace support {

class MaxBitmapBytesGuard {
 public:
  MaxBitmapBytesGuard() = default;
  explicit MaxBitmapBytesGuard(uint64_t bytes) { TBitmap::SetMaxBitmapBytes(bytes); }
  MaxBitmapBytesGuard(const MaxBitmapBytesGuard&) = delete;
  MaxBitmapBytesGuard& operator=(const MaxBitmapBytesGuard&) = delete;
  ~MaxBitmapBytesGuard() { TBitmap::SetMaxBitmapBytes(saved_); }

 private:
  uint64_t saved_ = TBitmap::MaxBitmapBytes();
};

class MemoryBudgetGuard {
 public:
  MemoryBudgetGuard() = default;
  explicit MemoryBudgetGuard(uint64_t bytes) { SetMemoryBudgetBytes(bytes); }
  MemoryBudgetGuard(const MemoryBudgetGuard&) = delete;
  MemoryBudgetGuard& operator=(const MemoryBudgetGuard&) = delete;
  ~MemoryBudgetGuard() { SetMemoryBudgetBytes(saved_); }

 private:
  uint64_t saved_ = MemoryBudgetBytes();
};

}  // namespace support
