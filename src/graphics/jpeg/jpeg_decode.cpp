// Decoding a JPEG picture into a bitmap.

#include <cstring>
#include <utility>
#include <vector>

#include "errors/errors.h"
#include "graphics/jpeg/jpeg_decode_plan.h"
#include "graphics/jpeg/jpeg_image.h"
#include "graphics/jpeg/jpeg_session.h"
#include "graphics/memory/memory_budget.h"
#include "graphics/model/bitmap.h"

namespace {

// round(a * b / 255) for a, b in 0..255.
inline uint8_t MulDiv255(unsigned a, unsigned b) {
  const unsigned x = a * b + 128;
  return uint8_t((x + (x >> 8)) >> 8);
}

// libjpeg delivers four-component pictures (CMYK, and YCCK converted to CMYK) without
// turning them into RGB; this does it. Files with an Adobe marker, which every YCCK file
// has and every CMYK file from the usual editors, store the inks inverted (255 = no ink),
// so red = C * K / 255 on the values as delivered. Without the marker the values are taken
// as plain inks (0 = no ink) and inverted first.
void CmykToBgr(const uint8_t* cmyk, uint8_t* bgr, size_t count, bool invertedInks) {
  const unsigned flip = invertedInks ? 0 : 255;
  for (size_t i = 0; i < count; ++i, cmyk += 4, bgr += 3) {
    const unsigned k = cmyk[3] ^ flip;
    bgr[0] = MulDiv255(cmyk[2] ^ flip, k);
    bgr[1] = MulDiv255(cmyk[1] ^ flip, k);
    bgr[2] = MulDiv255(cmyk[0] ^ flip, k);
  }
}

// The palette of an 8-bit decode: the colour map the colour reduction chose.
std::vector<TRGBQuad> ReducedPalette(const jpeg_decompress_struct& info, bool invertedInks) {
  const int count = info.actual_number_of_colors;
  std::vector<TRGBQuad> palette(static_cast<size_t>(count));
  JSAMPARRAY map = info.colormap;
  for (int i = 0; i < count; ++i) {
    TRGBQuad& q = palette[size_t(i)];
    switch (info.out_color_components) {
      case 1:  // grey levels
        q.rgbRed = q.rgbGreen = q.rgbBlue = map[0][i];
        break;
      case 3:
        q.rgbRed = map[0][i];
        q.rgbGreen = map[1][i];
        q.rgbBlue = map[2][i];
        break;
      default: {
        const uint8_t cmyk[4] = {map[0][i], map[1][i], map[2][i], map[3][i]};
        uint8_t bgr[3];
        CmykToBgr(cmyk, bgr, 1, invertedInks);
        q.rgbBlue = bgr[0];
        q.rgbGreen = bgr[1];
        q.rgbRed = bgr[2];
      }
    }
  }
  return palette;
}

}  // namespace

void TJPEGImage::DecodeTo(TBitmap& target) const {
  // Everything with a destructor lives in this frame, outside the guarded libjpeg calls.
  MemoryCharge buffers;  // outlives the decompressor, which frees its buffers when destroyed
  jpeg_session::Decompressor reader(data_.data(), size_);
  jpeg_decompress_struct& info = reader.Info();
  reader.Run([&] { jpeg_read_header(&info, TRUE); });

  const jpeg_plan::Plan plan = jpeg_plan::Configure(info);
  const bool fourComponents = plan.fourComponents;
  const bool invertedInks = plan.invertedInks;
  const bool eightBit = plan.eightBit;
  uint64_t bufferBytes = 0;
  reader.Run([&] {
    jpeg_calc_output_dimensions(&info);
    bufferBytes = jpeg_plan::BufferBytes(info);
  });

  const int width = int(info.output_width);
  const int height = int(info.output_height);
  const int bitCount = eightBit ? 8 : 24;
  // Refuse before libjpeg sets up its own whole-image buffers.
  if (!TBitmap::SizeFits(width, height, bitCount)) errors::ThrowOutOfResources();
  buffers = MemoryCharge(bufferBytes);
  // Decoded apart, so that a failure leaves the target as it was. The decoder writes every
  // row, even of a file cut short.
  TBitmap decoded;
  decoded.ResetForOverwrite(width, height, eightBit ? pf8bit : pf24bit, bitCount);
  const bool convertRows = fourComponents && !eightBit;
  std::vector<uint8_t> cmykRow(convertRows ? size_t(width) * 4 : 0);
  std::vector<JSAMPROW> rows(convertRows ? 1 : size_t(height));
  if (convertRows) {
    rows[0] = cmykRow.data();
  } else {
    for (int y = 0; y < height; ++y) rows[size_t(y)] = decoded.ScanLine(y);
  }

  reader.Run([&] { jpeg_start_decompress(&info); });
  if (eightBit) decoded.SetPalette(ReducedPalette(info, invertedInks));

  while (info.output_scanline < info.output_height) {
    const JDIMENSION y = info.output_scanline;
    JDIMENSION read = 0;
    if (convertRows) {
      reader.Run([&] { read = jpeg_read_scanlines(&info, rows.data(), 1); });
      if (read == 1) CmykToBgr(cmykRow.data(), decoded.ScanLine(int(y)), size_t(width), invertedInks);
    } else {
      reader.Run([&] { read = jpeg_read_scanlines(&info, rows.data() + y, info.output_height - y); });
    }
    if (read == 0) break;  // cannot happen with data in memory; never loop forever
  }
  for (JDIMENSION y = info.output_scanline; y < info.output_height; ++y)
    std::memset(decoded.ScanLine(int(y)), 0, decoded.Stride());
  reader.Run([&] { jpeg_finish_decompress(&info); });

  target.ReplaceContent(std::move(decoded));
}
