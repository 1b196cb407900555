#include "graphics/model/bitmap.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "errors/errors.h"

namespace {
uint64_t g_maxBitmapBytes = uint64_t(1) << 30;
}

TBitmap::TBitmap() = default;

TBitmap::TBitmap(const TBitmap& other)
    : width_(other.width_),
      height_(other.height_),
      format_(other.format_),
      bitCount_(other.bitCount_),
      stride_(other.stride_),
      bits_(other.bits_),
      palette_(other.palette_),
      masks_(other.masks_),
      info_(other.info_),
      rleCharge_(other.rleFile_.size()),
      rleFile_(other.rleFile_) {
  canvas_.TakeSettings(other.canvas_);
}

TBitmap& TBitmap::operator=(const TBitmap& other) {
  if (this != &other) {
    TBitmap copy(other);
    *this = std::move(copy);
  }
  return *this;
}

TBitmap::TBitmap(TBitmap&& other) noexcept
    : width_(other.width_),
      height_(other.height_),
      format_(other.format_),
      bitCount_(other.bitCount_),
      stride_(other.stride_),
      bits_(std::move(other.bits_)),
      palette_(std::move(other.palette_)),
      masks_(other.masks_),
      info_(other.info_),
      rleCharge_(std::move(other.rleCharge_)),
      rleFile_(std::move(other.rleFile_)) {
  canvas_.TakeSettings(other.canvas_);
  other.width_ = other.height_ = 0;
  other.stride_ = 0;
}

TBitmap& TBitmap::operator=(TBitmap&& other) noexcept {
  if (this != &other) {
    width_ = other.width_;
    height_ = other.height_;
    format_ = other.format_;
    bitCount_ = other.bitCount_;
    stride_ = other.stride_;
    bits_ = std::move(other.bits_);
    palette_ = std::move(other.palette_);
    masks_ = other.masks_;
    info_ = other.info_;
    rleFile_ = std::move(other.rleFile_);
    rleCharge_ = std::move(other.rleCharge_);
    canvas_.TakeSettings(other.canvas_);
    other.width_ = other.height_ = 0;
    other.stride_ = 0;
  }
  return *this;
}

TBitmap::~TBitmap() = default;

void TBitmap::ReplaceContent(TBitmap&& content) {
  content.canvas_.TakeSettings(canvas_);
  *this = std::move(content);
}

uint64_t TBitmap::MaxBitmapBytes() { return g_maxBitmapBytes; }
void TBitmap::SetMaxBitmapBytes(uint64_t bytes) { g_maxBitmapBytes = bytes; }

bool TBitmap::SizeFits(int width, int height, int bitCount) {
  if (width < 0 || height < 0) return false;
  const uint64_t row = RowBytes(width, bitCount);
  return height == 0 || row <= g_maxBitmapBytes / uint64_t(height);
}

void TBitmap::Allocate(int width, int height, TPixelFormat format, int bitCount, PictureBytes::Fill fill) {
  if (!SizeFits(width, height, bitCount)) errors::ThrowOutOfResources();
  const size_t stride = size_t(RowBytes(width, bitCount));
  PictureBytes bits(stride * size_t(height), fill);
  bits_ = std::move(bits);
  width_ = width;
  height_ = height;
  format_ = format;
  bitCount_ = bitCount;
  stride_ = stride;
  DropRleFile();
}

void TBitmap::Reset(int width, int height, TPixelFormat format, int bitCount) {
  Allocate(width, height, format, bitCount, PictureBytes::kZeroed);
}

void TBitmap::ResetForOverwrite(int width, int height, TPixelFormat format, int bitCount) {
  Allocate(width, height, format, bitCount, PictureBytes::kUndefined);
  const size_t whole = size_t(uint64_t(width) * uint64_t(bitCount) / 8);  // bytes of whole pixel bytes
  if (whole >= stride_) return;
  for (int y = 0; y < height_; ++y) std::memset(ScanLine(y) + whole, 0, stride_ - whole);
}

void TBitmap::SwapPixels(TBitmap& other) {
  if (other.width_ != width_ || other.height_ != height_ || other.format_ != format_ || other.bitCount_ != bitCount_)
    throw std::logic_error("SwapPixels between bitmaps of different layouts");
  std::swap(bits_, other.bits_);
}

void TBitmap::Resize(int width, int height, bool keepPixels) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return;
  TBitmap old(std::move(*this));
  try {
    if (keepPixels)
      Reset(width, height, old.format_, old.bitCount_);
    else
      ResetForOverwrite(width, height, old.format_, old.bitCount_);
  } catch (...) {
    *this = std::move(old);
    throw;
  }
  palette_ = std::move(old.palette_);
  masks_ = old.masks_;
  info_ = old.info_;
  canvas_.TakeSettings(old.canvas_);
  if (!keepPixels) {
    Changed();
    return;
  }
  const int rows = std::min(height_, old.height_);
  const size_t bytes = std::min(stride_, old.stride_);
  for (int y = 0; y < rows; ++y) std::memcpy(ScanLine(y), old.ScanLine(y), bytes);
  Changed();
}

void TBitmap::SetSize(int width, int height) { Resize(width, height, true); }

void TBitmap::SetSizeForOverwrite(int width, int height) { Resize(width, height, false); }

void TBitmap::SetRleFile(std::vector<uint8_t> bytes, MemoryCharge charge) {
  rleFile_ = std::move(bytes);
  rleCharge_ = std::move(charge);
}

void TBitmap::SetRleFile(std::vector<uint8_t> bytes) {
  MemoryCharge charge(bytes.size());
  SetRleFile(std::move(bytes), std::move(charge));
}

void TBitmap::DropRleFile() {
  std::vector<uint8_t>().swap(rleFile_);
  rleCharge_ = MemoryCharge();
}

void TBitmap::Changed() {
  DropRleFile();
  info_.Drawn = true;
  info_.ClrImportant = 0;
}
