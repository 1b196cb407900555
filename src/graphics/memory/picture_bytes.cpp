#include "graphics/memory/picture_bytes.h"

#include <cstring>
#include <utility>

#include "errors/errors.h"
#include "graphics/memory/picture_blocks.h"

PictureBytes::PictureBytes(size_t size, Fill fill) : charge_(size) {
  if (size == 0) return;
  if (size >= picture_blocks::kMinimumBytes) {
    size_t mapped = 0;
    uint8_t* p = picture_blocks::Take(size, fill == kZeroed, &mapped);
    if (p == nullptr) errors::ThrowOutOfResources();
    data_ = std::unique_ptr<uint8_t, Free>(p, Free{mapped});
    size_ = size;
    return;
  }
  void* p = fill == kZeroed ? std::calloc(size, 1) : std::malloc(size);
  if (p == nullptr) errors::ThrowOutOfResources();
  data_.reset(static_cast<uint8_t*>(p));
  size_ = size;
}

PictureBytes::PictureBytes(const PictureBytes& other) : PictureBytes(other.size_, kUndefined) {
  if (size_ > 0) std::memcpy(data_.get(), other.data_.get(), size_);
}

PictureBytes& PictureBytes::operator=(const PictureBytes& other) {
  if (this != &other) {
    PictureBytes copy(other);
    *this = std::move(copy);
  }
  return *this;
}

void PictureBytes::Free::operator()(uint8_t* p) const {
  if (mapped > 0)
    picture_blocks::Give(p, mapped);
  else
    std::free(p);
}
