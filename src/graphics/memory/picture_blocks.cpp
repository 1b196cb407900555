#include "graphics/memory/picture_blocks.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

#include "graphics/memory/memory_budget.h"
#include "graphics/memory/per_thread.h"
#include "platform/memory_pages.h"

namespace picture_blocks {
namespace {

using platform::pages::kHugePage;
using platform::pages::kPage;

size_t RoundUp(size_t n, size_t unit) { return (n + unit - 1) / unit * unit; }

// What all threads keep idle together.
std::atomic<size_t> g_idleBytes{0};

struct Block {
  uint8_t* data;
  size_t mapped;
};

// The idle blocks of one thread, oldest first.
class Idle {
 public:
  ~Idle() { Clear(); }
  void Clear() {
    for (const Block& b : blocks_) platform::pages::Unmap(b.data, b.mapped);
    blocks_.clear();
    g_idleBytes -= bytes_;
    bytes_ = 0;
  }
  // The smallest idle block that holds size bytes without wasting more than half of itself;
  // of equal ones the last freed, whose memory is likeliest still in the processor's cache.
  Block TakeFitting(size_t mapped) {
    auto best = blocks_.end();
    for (auto it = blocks_.begin(); it != blocks_.end(); ++it)
      if (it->mapped >= mapped && it->mapped - mapped <= it->mapped / 2 &&
          (best == blocks_.end() || it->mapped <= best->mapped))
        best = it;
    if (best == blocks_.end()) return {nullptr, 0};
    const Block found = *best;
    bytes_ -= found.mapped;
    g_idleBytes -= found.mapped;
    blocks_.erase(best);
    return found;
  }
  // Kept while all threads together keep no more than the limit; past it this thread's
  // oldest blocks go first, at last the new one itself.
  void Keep(Block block) {
    const size_t limit = IdleLimitBytes();
    blocks_.push_back(block);
    bytes_ += block.mapped;
    g_idleBytes += block.mapped;
    while (g_idleBytes > limit && !blocks_.empty()) {
      const Block oldest = blocks_.front();
      blocks_.erase(blocks_.begin());
      bytes_ -= oldest.mapped;
      g_idleBytes -= oldest.mapped;
      platform::pages::Unmap(oldest.data, oldest.mapped);
    }
  }
  size_t Bytes() const { return bytes_; }

 private:
  std::vector<Block> blocks_;
  size_t bytes_ = 0;
};

Idle& ThisThread() { return per_thread::OfThisThread<Idle>(); }

}  // namespace

size_t IdleLimitBytes() { return size_t(std::min<uint64_t>(MemoryBudgetBytes() / 8, uint64_t(512) << 20)); }

size_t IdleBytesOfThisThread() { return ThisThread().Bytes(); }

void GiveBackIdle() { ThisThread().Clear(); }

uint8_t* Take(size_t size, bool zeroed, size_t* mapped) {
  if (size > SIZE_MAX - 2 * kHugePage) return nullptr;  // no rounding past the top of size_t
  if (zeroed) {
    *mapped = RoundUp(size, kPage);
    return platform::pages::Map(*mapped, false);
  }
  const bool huge = size >= kHugePage;
  *mapped = RoundUp(size, huge ? kHugePage : kPage);
  const Block kept = ThisThread().TakeFitting(*mapped);
  if (kept.data != nullptr) {
    *mapped = kept.mapped;
    return kept.data;
  }
  return platform::pages::Map(*mapped, huge);
}

void Give(uint8_t* data, size_t mapped) noexcept {
  try {
    ThisThread().Keep({data, mapped});
  } catch (...) {  // no room to note it: give it back instead
    platform::pages::Unmap(data, mapped);
  }
}

}  // namespace picture_blocks
