#include "graphics/jpeg/jpeg_image.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "graphics/jpeg/jpeg_session.h"

namespace {
// A true-colour display unless told otherwise.
int g_displayBitsPerPixel = 32;
}  // namespace

int DisplayBitsPerPixel() { return g_displayBitsPerPixel; }
void SetDisplayBitsPerPixel(int bits) { g_displayBitsPerPixel = bits; }

void TJPEGImage::LoadFromBytes(std::span<const uint8_t> bytes) {
  PictureBytes copy(bytes.size(), PictureBytes::kUndefined);
  if (!bytes.empty()) std::memcpy(copy.data(), bytes.data(), bytes.size());
  Adopt(std::move(copy), bytes.size());
}

void TJPEGImage::Adopt(PictureBytes bytes, size_t size) {
  int width = 0, height = 0, components = 0;
  // An empty file is taken as it is; decoding it reports the error.
  if (size > 0) {
    jpeg_session::Decompressor reader(bytes.data(), size);
    jpeg_decompress_struct& info = reader.Info();
    reader.Run([&] { jpeg_read_header(&info, TRUE); });
    width = int(info.image_width);
    height = int(info.image_height);
    components = info.num_components;
  }
  // Only a readable header replaces the picture held so far.
  data_ = std::move(bytes);
  size_ = size;
  width_ = width;
  height_ = height;
  components_ = components;
}
