#pragma once
// A JPEG file's bytes decoded as a landscape is decoded: through the program's own picture.

#include <cstdint>
#include <vector>

#include "graphics/jpeg/jpeg_image.h"
#include "graphics/model/bitmap.h"

namespace test_support {

inline TBitmap DecodeJpeg(const std::vector<uint8_t>& file) {
  TJPEGImage jpeg;
  jpeg.LoadFromBytes(file);
  TBitmap bitmap;
  jpeg.DecodeTo(bitmap);
  return bitmap;
}

}  // namespace test_support
