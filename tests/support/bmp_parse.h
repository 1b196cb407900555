#pragma once
// An independent reader of uncompressed Windows bitmap files for tests: it shares no code
// with the program's reader, so files the program writes can be checked field by field.
//
//   bmptest::ParsedBmp bmp = bmptest::ParseBmp(bytes);   // or ParseBmpFile(path)
//   bmp.file.offBits, bmp.info.clrUsed, bmp.masks, bmp.table, bmp.Pixel(x, y)
//
// ParseBmp throws std::runtime_error for anything it cannot follow (wrong signature, a header
// or table cut short, pixel rows missing, run-length data), naming the problem.

#include <bit>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "graphics/model/color.h"

namespace bmptest {

struct ParsedFileHeader {
  std::string type;  // "BM"
  uint32_t size = 0;
  uint16_t reserved1 = 0;
  uint16_t reserved2 = 0;
  uint32_t offBits = 0;
};

// The 40-byte header, or the 12-byte core header in the same fields (core: the 16-bit width,
// height, planes and bit count; the other fields 0).
struct ParsedInfoHeader {
  bool core = false;
  uint32_t size = 0;
  int32_t width = 0;
  int32_t height = 0;
  uint16_t planes = 0;
  uint16_t bitCount = 0;
  uint32_t compression = 0;
  uint32_t sizeImage = 0;
  int32_t xPelsPerMeter = 0;
  int32_t yPelsPerMeter = 0;
  uint32_t clrUsed = 0;
  uint32_t clrImportant = 0;
};

struct ParsedMasks {
  bool present = false;  // bit-field files only
  uint32_t red = 0, green = 0, blue = 0;
};

struct ParsedEntry {
  TColor color = 0;      // 0x00BBGGRR
  uint8_t reserved = 0;  // 4-byte entries only
};

struct ParsedBmp {
  ParsedFileHeader file;
  ParsedInfoHeader info;
  ParsedMasks masks;
  std::vector<ParsedEntry> table;
  std::vector<uint8_t> bytes;  // the whole file

  int Width() const { return info.width; }
  int Height() const { return info.height < 0 ? -info.height : info.height; }
  // Bytes per stored row, padding included.
  size_t RowBytes() const { return (size_t(info.width) * info.bitCount + 31) / 32 * 4; }
  // Row y counted from the top of the picture, whatever the file's row order.
  std::span<const uint8_t> Row(int y) const {
    const int stored = info.height < 0 ? y : Height() - 1 - y;
    return std::span<const uint8_t>(bytes).subspan(file.offBits + size_t(stored) * RowBytes(),
                                                   RowBytes());
  }
  // The stored value of pixel (x, y): palette index, or the 16/24/32-bit little-endian value.
  uint32_t Raw(int x, int y) const {
    const auto row = Row(y);
    switch (info.bitCount) {
      case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
      case 4: return (row[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F;
      case 8: return row[x];
      case 16: return row[2 * x] | (row[2 * x + 1] << 8);
      case 24: return row[3 * x] | (row[3 * x + 1] << 8) | (uint32_t(row[3 * x + 2]) << 16);
      case 32:
        return row[4 * x] | (row[4 * x + 1] << 8) | (uint32_t(row[4 * x + 2]) << 16) |
               (uint32_t(row[4 * x + 3]) << 24);
      default: throw std::runtime_error("bmp: unsupported depth");
    }
  }
  // The 24-bit colour of pixel (x, y). Channels narrower than 8 bits are widened by repeating
  // their bits (5-bit 31 gives 255, 5-bit 16 gives 0x84); indices past the table give black.
  TColor Pixel(int x, int y) const {
    const uint32_t v = Raw(x, y);
    switch (info.bitCount) {
      case 1:
      case 4:
      case 8: return v < table.size() ? table[v].color : clBlack;
      case 24: return RGB(uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v));
      case 16:
      case 32: {
        uint32_t r = 0x00FF0000, g = 0x0000FF00, b = 0x000000FF;  // 32 bits, no masks
        if (masks.present) {
          r = masks.red, g = masks.green, b = masks.blue;
        } else if (info.bitCount == 16) {
          r = 0x7C00, g = 0x03E0, b = 0x001F;
        }
        return RGB(Channel(v, r), Channel(v, g), Channel(v, b));
      }
      default: throw std::runtime_error("bmp: unsupported depth");
    }
  }
  static uint8_t Channel(uint32_t value, uint32_t mask) {
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const int width = std::popcount(mask);
    const uint32_t v = (value & mask) >> shift;
    if (width >= 8) return uint8_t(v >> (width - 8));
    uint32_t wide = 0;
    int filled = 0;
    while (filled < 8) wide = (wide << width) | v, filled += width;
    return uint8_t(wide >> (filled - 8));
  }
};

inline ParsedBmp ParseBmp(std::span<const uint8_t> data) {
  ParsedBmp p;
  p.bytes.assign(data.begin(), data.end());
  size_t pos = 0;
  auto need = [&](size_t n, const char* what) {
    if (pos > data.size() || data.size() - pos < n)
      throw std::runtime_error(std::string("bmp: file ends inside ") + what);
  };
  auto u16 = [&]() {
    const uint16_t v = uint16_t(data[pos] | (data[pos + 1] << 8));
    pos += 2;
    return v;
  };
  auto u32 = [&]() {
    const uint32_t v = data[pos] | (data[pos + 1] << 8) | (uint32_t(data[pos + 2]) << 16) |
                       (uint32_t(data[pos + 3]) << 24);
    pos += 4;
    return v;
  };

  need(14, "the file header");
  p.file.type.assign(data.begin(), data.begin() + 2);
  pos = 2;
  p.file.size = u32();
  p.file.reserved1 = u16();
  p.file.reserved2 = u16();
  p.file.offBits = u32();
  if (p.file.type != "BM") throw std::runtime_error("bmp: signature is not BM");

  need(4, "the header size");
  p.info.size = u32();
  if (p.info.size == 12) {
    need(8, "the core header");
    p.info.core = true;
    p.info.width = u16();
    p.info.height = u16();
    p.info.planes = u16();
    p.info.bitCount = u16();
  } else if (p.info.size >= 40) {
    need(p.info.size - 4, "the info header");
    p.info.width = int32_t(u32());
    p.info.height = int32_t(u32());
    p.info.planes = u16();
    p.info.bitCount = u16();
    p.info.compression = u32();
    p.info.sizeImage = u32();
    p.info.xPelsPerMeter = int32_t(u32());
    p.info.yPelsPerMeter = int32_t(u32());
    p.info.clrUsed = u32();
    p.info.clrImportant = u32();
    const size_t headerEnd = 14 + p.info.size;
    if (p.info.compression == 3) {
      if (p.info.size > 40 && p.info.size < 52) throw std::runtime_error("bmp: header too short for masks");
      if (p.info.size == 40) need(12, "the masks");
      p.masks.present = true;
      p.masks.red = u32();
      p.masks.green = u32();
      p.masks.blue = u32();
    }
    if (p.info.size > 40) pos = headerEnd;
  } else {
    throw std::runtime_error("bmp: unknown header size " + std::to_string(p.info.size));
  }
  if (p.info.compression == 1 || p.info.compression == 2)
    throw std::runtime_error("bmp: run-length data is not parsed");

  size_t entries = p.info.clrUsed;
  if (entries == 0 && p.info.bitCount <= 8) entries = size_t(1) << p.info.bitCount;
  const size_t entryBytes = p.info.core ? 3 : 4;
  need(entries * entryBytes, "the colour table");
  for (size_t i = 0; i < entries; ++i) {
    ParsedEntry e;
    e.color = RGB(data[pos + 2], data[pos + 1], data[pos]);
    if (!p.info.core) e.reserved = data[pos + 3];
    p.table.push_back(e);
    pos += entryBytes;
  }
  if (p.info.width <= 0 || p.info.height == 0) throw std::runtime_error("bmp: no pixels");
  if (p.file.offBits < pos ||
      uint64_t(p.file.offBits) + uint64_t(p.RowBytes()) * uint64_t(p.Height()) > data.size())
    throw std::runtime_error("bmp: pixel rows missing");
  return p;
}

inline std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("bmp: cannot open " + path);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline ParsedBmp ParseBmpFile(const std::string& path) { return ParseBmp(ReadFileBytes(path)); }

}  // namespace bmptest
