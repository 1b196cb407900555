#pragma once
// Builds Windows bitmap files byte by byte for tests. Every field has a value of its own in
// BmpFields, so a test can make any one of them wrong; the defaults give a valid 1 x 1 24-bit
// file with a 40-byte header whose pixel data the test supplies.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "graphics/model/color.h"

namespace bmptest {

struct BmpFields {
  // File header.
  std::string signature = "BM";
  std::optional<uint32_t> fileSize;  // default: the number of bytes built
  std::optional<uint32_t> offBits;   // default: directly after the colour table and the gap

  // Info header (40 bytes and longer) or, with headerSize 12, core header.
  uint32_t headerSize = 40;
  int32_t width = 1;   // core header: low 16 bits
  int32_t height = 1;  // core header: low 16 bits
  uint16_t planes = 1;
  uint16_t bitCount = 24;
  uint32_t compression = 0;  // not in the core header
  uint32_t sizeImage = 0;
  int32_t xPelsPerMeter = 0;
  int32_t yPelsPerMeter = 0;
  uint32_t clrUsed = 0;
  uint32_t clrImportant = 0;

  // Red, green, blue masks: after a 40-byte header, at bytes 40..51 of a longer one.
  std::optional<std::array<uint32_t, 3>> masks;
  // Colour-table entries, 0x00BBGGRR; 3 bytes each after a core header, else 4 (reserved 0).
  std::vector<TColor> table;
  uint8_t tableReserved = 0;  // the reserved byte of every 4-byte entry
  // Bytes between the colour table and the pixel data.
  std::vector<uint8_t> gap;
  // The pixel data exactly as stored (see Rows for padded uncompressed rows).
  std::vector<uint8_t> pixels;
};

namespace detail {
inline void U16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
inline void U32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
}  // namespace detail

inline std::vector<uint8_t> BuildBmp(const BmpFields& f) {
  using detail::U16;
  using detail::U32;
  const bool core = f.headerSize == 12;
  std::vector<uint8_t> body;  // everything after the file header

  if (core) {
    U32(body, 12);                   // bcSize
    U16(body, uint16_t(f.width));    // bcWidth
    U16(body, uint16_t(f.height));   // bcHeight
    U16(body, f.planes);             // bcPlanes
    U16(body, f.bitCount);           // bcBitCount
  } else {
    U32(body, f.headerSize);         // biSize
    U32(body, uint32_t(f.width));    // biWidth
    U32(body, uint32_t(f.height));   // biHeight (negative: top row first)
    U16(body, f.planes);             // biPlanes
    U16(body, f.bitCount);           // biBitCount
    U32(body, f.compression);        // biCompression
    U32(body, f.sizeImage);          // biSizeImage
    U32(body, uint32_t(f.xPelsPerMeter));  // biXPelsPerMeter
    U32(body, uint32_t(f.yPelsPerMeter));  // biYPelsPerMeter
    U32(body, f.clrUsed);            // biClrUsed
    U32(body, f.clrImportant);       // biClrImportant
    // Longer headers: masks at 40..51 when given, every other byte 0.
    for (uint32_t at = 40; at < f.headerSize; at += 4) {
      const size_t i = (at - 40) / 4;
      const uint32_t v = (f.masks && i < 3) ? (*f.masks)[i] : 0;
      for (uint32_t b = 0; b < 4 && at + b < f.headerSize; ++b) body.push_back(uint8_t(v >> (8 * b)));
    }
    if (f.headerSize == 40 && f.masks)
      for (uint32_t m : *f.masks) U32(body, m);  // red, green, blue masks
  }
  for (TColor c : f.table) {
    body.push_back(BlueOf(c));        // blue
    body.push_back(GreenOf(c));       // green
    body.push_back(RedOf(c));         // red
    if (!core) body.push_back(f.tableReserved);  // reserved
  }
  body.insert(body.end(), f.gap.begin(), f.gap.end());
  const uint32_t pixelStart = uint32_t(14 + body.size());
  body.insert(body.end(), f.pixels.begin(), f.pixels.end());

  std::vector<uint8_t> out;
  out.insert(out.end(), f.signature.begin(), f.signature.end());  // bfType
  U32(out, f.fileSize.value_or(uint32_t(14 + body.size())));      // bfSize
  U16(out, 0);                                                     // bfReserved1
  U16(out, 0);                                                     // bfReserved2
  U32(out, f.offBits.value_or(pixelStart));                        // bfOffBits
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// A header declaring width x height pixels of the given depth (and colour table), with no
// pixel data: a file whose declared size alone matters.
inline std::vector<uint8_t> Declared(int width, int height, int bits = 24, std::vector<TColor> table = {}) {
  BmpFields f;
  f.width = width;
  f.height = height;
  f.bitCount = uint16_t(bits);
  f.table = std::move(table);
  return BuildBmp(f);
}

// Uncompressed rows in file order, each padded with zeros to a multiple of 4 bytes.
inline std::vector<uint8_t> Rows(std::initializer_list<std::vector<uint8_t>> rows) {
  std::vector<uint8_t> out;
  for (const auto& row : rows) {
    out.insert(out.end(), row.begin(), row.end());
    out.resize((out.size() + 3) / 4 * 4, 0);
  }
  return out;
}

// A run-length 8-bit file (RLE8) built record by record: runs, ends of line, and steps that
// move by nothing, which make a file as long as wanted that draws no pixel.
class RunLength8 {
 public:
  RunLength8(int width, int height, std::vector<TColor> table) {
    fields_.width = width;
    fields_.height = height;
    fields_.bitCount = 8;
    fields_.compression = 1;
    fields_.clrUsed = uint32_t(table.size());
    fields_.table = std::move(table);
  }
  // count (1 to 255) pixels of colour index.
  RunLength8& Run(int count, uint8_t index) {
    fields_.pixels.insert(fields_.pixels.end(), {uint8_t(count), index});
    return *this;
  }
  RunLength8& EndOfLine() {
    fields_.pixels.insert(fields_.pixels.end(), {0, 0});
    return *this;
  }
  RunLength8& Idle(size_t steps) {
    fields_.pixels.reserve(fields_.pixels.size() + 4 * steps + 2);
    for (size_t i = 0; i < steps; ++i) fields_.pixels.insert(fields_.pixels.end(), {0, 2, 0, 0});
    return *this;
  }
  // Ends the picture with its mark and gives the file (no copy of data that may be large):
  // the last call on a builder.
  std::vector<uint8_t> File() {
    fields_.pixels.insert(fields_.pixels.end(), {0, 1});
    return BuildBmp(fields_);
  }

 private:
  BmpFields fields_;
};

// A 32-bit bit-field bitmap whose masks give the channels no layout the program keeps: it
// loads, but as a pixel format other pictures cannot take. Every byte of its pixels is 0x40.
inline std::vector<uint8_t> BitFields32(int width, int height) {
  BmpFields f;
  f.width = width, f.height = height, f.bitCount = 32, f.compression = 3;
  f.masks = std::array<uint32_t, 3>{0xFF, 0xFF00, 0xFF0000};
  f.pixels.assign(size_t(width) * height * 4, 0x40);
  return BuildBmp(f);
}

}  // namespace bmptest
