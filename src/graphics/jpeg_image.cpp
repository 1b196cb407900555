#include "graphics/jpeg_image.h"

#include <utility>

#include "files/files.h"
#include "graphics/jpeg_session.h"

namespace {
// A true-colour display unless told otherwise.
int g_displayBitsPerPixel = 32;
}  // namespace

int DisplayBitsPerPixel() { return g_displayBitsPerPixel; }
void SetDisplayBitsPerPixel(int bits) { g_displayBitsPerPixel = bits; }

void TJPEGImage::LoadFromFile(const std::string& path) { LoadFromBytes(files::ReadFile(path)); }

void TJPEGImage::LoadFromBytes(std::vector<uint8_t> bytes) {
  int width = 0, height = 0, components = 0;
  // An empty file is taken as it is; decoding it reports the error.
  if (!bytes.empty()) {
    jpeg_session::Decompressor reader(bytes.data(), bytes.size());
    jpeg_decompress_struct& info = reader.Info();
    reader.Run([&] { jpeg_read_header(&info, TRUE); });
    width = int(info.image_width);
    height = int(info.image_height);
    components = info.num_components;
  }
  // Only a readable header replaces the picture held so far.
  data_ = std::move(bytes);
  width_ = width;
  height_ = height;
  components_ = components;
}
