#pragma once
// A block of picture memory, charged to the memory budget before it is allocated.
//
// A large block asked for zeroed is mapped fresh from the system, whose pages read as zero
// and take no memory until they are written, so a picture whose file declares more rows than
// it holds costs only the rows it holds. A block whose every byte the caller writes is not
// filled at all; a large one reuses memory this thread freed before (picture_blocks.h).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>

#include "graphics/memory/memory_budget.h"

class PictureBytes {
 public:
  enum Fill { kZeroed, kUndefined };

  PictureBytes() = default;
  // Charges size bytes, then allocates them; EOutOfResources when either fails.
  PictureBytes(size_t size, Fill fill);
  PictureBytes(const PictureBytes& other);  // a charged copy
  PictureBytes& operator=(const PictureBytes& other);
  PictureBytes(PictureBytes&& other) noexcept
      : charge_(std::move(other.charge_)), data_(std::move(other.data_)), size_(std::exchange(other.size_, 0)) {}
  // The memory held so far is freed before its charge is given back.
  PictureBytes& operator=(PictureBytes&& other) noexcept {
    data_ = std::move(other.data_);
    size_ = std::exchange(other.size_, 0);
    charge_ = std::move(other.charge_);
    return *this;
  }

  uint8_t* data() { return data_.get(); }
  const uint8_t* data() const { return data_.get(); }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

 private:
  // Large blocks come from picture_blocks (mapped > 0), small ones from the C library.
  struct Free {
    size_t mapped;  // value-initialised to 0 by the empty pointer
    void operator()(uint8_t* p) const;
  };
  // Declared first: the memory is given back to the system before its charge is released.
  MemoryCharge charge_;
  std::unique_ptr<uint8_t, Free> data_;
  size_t size_ = 0;
};
