// Conversion between the stored pixels of a bitmap and 24-bit colours (blue, green, red),
// one run of a row at a time. Each function picks the layout once and then runs a tight
// loop over the run.

#include <bit>
#include <cassert>
#include <cstring>

#include "graphics/model/bitmap.h"
#include "graphics/model/palette.h"
#include "graphics/model/pixel_group.h"

namespace {

// One colour channel of a bit-field pixel: the bits under mask, lowest at shift, spread
// over width bits (the span from the lowest to the highest bit of the mask).
//
// Reading widens the value to 8 bits by repeating its bits (a 5-bit 31 gives 255, 16 gives
// 0x84), so full intensity and zero stay exact; channels wider than 8 bits keep their top
// 8. Writing keeps the top bits of the 8-bit value, repeated into the low bits of a channel
// wider than 8 (so 255 fills the mask). Both are one multiply and one shift: value times
// 1 + 2^w + 2^2w + ... lays copies of the value side by side, the shift keeps the top ones.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t readMul = 0, readDown = 0;
  uint32_t writeMul = 0, writeDown = 0;
};

Channel ChannelOf(uint32_t mask) {
  if (mask == 0) return {};  // multipliers 0: the channel reads 0 and writes nothing
  Channel c;
  c.mask = mask;
  c.shift = std::countr_zero(mask);
  const int width = 32 - std::countl_zero(mask) - c.shift;
  if (width >= 8) {
    c.readMul = 1;
    c.readDown = uint32_t(width - 8);
  } else {
    const int copies = (8 + width - 1) / width;
    for (int i = 0; i < copies; ++i) c.readMul |= 1u << (i * width);
    c.readDown = uint32_t(copies * width - 8);
  }
  const int copies = (width + 7) / 8;
  for (int i = 0; i < copies; ++i) c.writeMul |= 1u << (i * 8);
  c.writeDown = uint32_t(copies * 8 - width);
  return c;
}

inline uint8_t Widen(uint32_t pixel, const Channel& c) {
  return uint8_t(((pixel & c.mask) >> c.shift) * c.readMul >> c.readDown);
}

inline uint32_t Narrow(uint8_t value, const Channel& c) {
  return ((uint32_t(value) * c.writeMul >> c.writeDown) << c.shift) & c.mask;
}

struct BitFieldLayout {
  Channel red, green, blue;
  int bytes;  // 2 or 4 per pixel, little-endian
};

// The bit-field layout of a 15-bit, 16-bit or custom bitmap.
BitFieldLayout BitFieldsOf(const TBitmap& bitmap) {
  const TBitFields m = bitmap.PixelFormat() == pf15bit ? kMasks555 : bitmap.Masks();
  return {ChannelOf(m.Red), ChannelOf(m.Green), ChannelOf(m.Blue), bitmap.BitCount() / 8};
}

// True when the bitmap's storage depth is the one its format stands for.
bool LayoutConsistent(const TBitmap& bitmap) {
  const int bits = bitmap.BitCount();
  switch (bitmap.PixelFormat()) {
    case pf1bit: return bits == 1;
    case pf4bit: return bits == 4;
    case pf8bit: return bits == 8;
    case pf15bit:
    case pf16bit: return bits == 16;
    case pf24bit: return bits == 24;
    case pf32bit:
    case pfDevice: return bits == 32;
    case pfCustom: return bits == 16 || bits == 32;
  }
  return false;
}

bool RunInside(const TBitmap& bitmap, int y, int x0, int n) {
  return y >= 0 && y < bitmap.Height() && x0 >= 0 && n >= 0 && int64_t(x0) + n <= bitmap.Width();
}

// Guards against runs outside the bitmap and against a layout the rows were not made for.
// A run outside is the caller's fault (the canvas clips before it reads or writes), so it
// is asserted; release builds still stay inside the rows.
bool RunFits(const TBitmap& bitmap, int y, int x0, int n) {
  assert(RunInside(bitmap, y, x0, n) && "a row run must lie inside the bitmap");
  return RunInside(bitmap, y, x0, n) && LayoutConsistent(bitmap);
}

// Indexed pixels of Bits 1, 4 or 8 per pixel; the leftmost pixel sits in the high bits of a byte.
template <unsigned Bits>
struct IndexedLayout {
  static constexpr unsigned kPerByteLog = Bits == 1 ? 3 : Bits == 4 ? 1 : 0;
  static constexpr unsigned kLow = (1u << kPerByteLog) - 1;  // position bits of x within its byte
  static constexpr unsigned kValueMask = (1u << Bits) - 1;
  static unsigned Shift(unsigned x) { return (kLow - (x & kLow)) * Bits; }
};

// Indexed rows are mostly long runs of one index (masks, flat areas). Sixteen pixels, which
// fill whole bytes at every depth, are a group: a group of one index is recognised from its
// two, eight or sixteen bytes and written as one 48-byte pattern (pixel_group.h), and so are
// the groups after it while their bytes stay the same; a group of one colour is written as
// one index repeated; mixed groups go pixel by pixel.
constexpr int kGroup = pixel_group::kPixels;

// The bytes that hold a group at Bits per pixel.
template <unsigned Bits>
constexpr size_t kGroupBytes = kGroup * Bits / 8;

inline uint64_t Load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// The bytes of a group at Bits per pixel: true when all its pixels have one index.
template <unsigned Bits>
bool UniformIndices(const uint8_t* bytes) {
  if constexpr (Bits == 1) {
    return (bytes[0] == 0x00 || bytes[0] == 0xFF) && bytes[1] == bytes[0];
  } else if constexpr (Bits == 4) {
    const uint64_t v = Load64(bytes);
    return v == (v & 0xFF) * 0x0101010101010101ull && (v >> 4 & 0x0F) == (v & 0x0F);
  } else {
    const uint64_t v = Load64(bytes);
    return v == (v & 0xFF) * 0x0101010101010101ull && Load64(bytes + 8) == v;
  }
}

// True when the 48 bytes of a group of 24-bit pixels hold one colour: each byte equals the
// one three further on (overlapping comparisons cover bytes 0 to 44).
inline bool UniformColour(const uint8_t* bgr) {
  for (int at : {0, 8, 16, 24, 32, 37})
    if (Load64(bgr + at) != Load64(bgr + at + 3)) return false;
  return true;
}

template <unsigned Bits>
void ReadIndexed(const uint8_t* row, int x0, int n, const std::vector<TRGBQuad>& palette, uint8_t* bgr) {
  using L = IndexedLayout<Bits>;
  auto index = [row](unsigned x) { return (row[x >> L::kPerByteLog] >> L::Shift(x)) & L::kValueMask; };
  if (n < 2 * kGroup) {  // a few pixels (single pixels above all): no tables
    for (int i = 0; i < n; ++i, bgr += 3) {
      const unsigned k = index(unsigned(x0 + i));
      const TRGBQuad q = k < palette.size() ? palette[k] : TRGBQuad{};
      bgr[0] = q.rgbBlue;
      bgr[1] = q.rgbGreen;
      bgr[2] = q.rgbRed;
    }
    return;
  }
  // Every index's colour (blue, green, red in the low three bytes) is looked up once per
  // run, so the pixel loop has no bounds test; indices past the palette read black.
  uint32_t colours[1u << Bits] = {};
  for (size_t i = 0; i < palette.size() && i < (1u << Bits); ++i)
    colours[i] = uint32_t(palette[i].rgbBlue) | uint32_t(palette[i].rgbGreen) << 8 | uint32_t(palette[i].rgbRed) << 16;
  // A pixel is stored as four bytes whose last the next pixel overwrites; the run's last
  // pixel as three, so nothing is written past the run.
  auto putOne = [&](int i) { std::memcpy(bgr + 3 * i, &colours[index(unsigned(x0 + i))], 4); };
  const int last = n - 1;
  int i = 0;
  for (; i < last && (unsigned(x0 + i) & L::kLow) != 0; ++i) putOne(i);
  pixel_group::Group pattern{};  // the group of one index last written
  unsigned patternIndex = ~0u;
  while (i + kGroup <= last) {
    const uint8_t* bytes = row + (unsigned(x0 + i) >> L::kPerByteLog);
    if (UniformIndices<Bits>(bytes)) {
      const unsigned k = bytes[0] & L::kValueMask;
      if (k != patternIndex) {
        pattern = pixel_group::Repeat(colours[k]);
        patternIndex = k;
      }
      // The run goes on as long as the next group's bytes are the same.
      auto sameAgain = [&] {
        return std::memcmp(row + (unsigned(x0 + i) >> L::kPerByteLog), bytes, kGroupBytes<Bits>) == 0;
      };
      do {
        pixel_group::Store(bgr + 3 * i, pattern);
        i += kGroup;
      } while (i + kGroup <= last && sameAgain());
    } else {
      for (int j = i; j < i + kGroup; ++j) putOne(j);
      i += kGroup;
    }
  }
  for (; i < last; ++i) putOne(i);
  std::memcpy(bgr + 3 * last, &colours[index(unsigned(x0 + last))], 3);
}

template <unsigned Bits>
void WriteIndexed(uint8_t* row, int x0, int n, const std::vector<TRGBQuad>& palette, const uint8_t* bgr) {
  using L = IndexedLayout<Bits>;
  TPaletteMapper& mapper = SharedPaletteMapper(palette, size_t(1) << Bits);
  // Neighbouring pixels mostly share their colour: the last colour's index is kept and
  // looked up again only when the colour changes.
  uint32_t lastColour = 0xFFFFFFFFu;  // no 24-bit colour
  unsigned lastIndex = 0;
  auto indexAt = [&](int i) {
    const uint8_t* p = bgr + 3 * i;
    const uint32_t colour = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    if (colour != lastColour) {
      lastIndex = mapper.IndexOf(p[0], p[1], p[2]);
      lastColour = colour;
    }
    return lastIndex;
  };
  // Pixels sharing a byte with pixels outside the run keep those neighbours; whole bytes
  // inside the run are written in one store each.
  auto putOne = [&](int i) {
    const unsigned x = unsigned(x0 + i);
    const unsigned shift = L::Shift(x);
    uint8_t& byte = row[x >> L::kPerByteLog];
    byte = uint8_t((byte & ~(L::kValueMask << shift)) | (indexAt(i) << shift));
  };
  constexpr int kPerByte = 8 / Bits;
  auto putBytes = [&](int from, int to) {
    for (int i = from; i < to; i += kPerByte) {
      unsigned byte = 0;
      for (int k = 0; k < kPerByte; ++k) byte = byte << Bits | indexAt(i + k);
      row[unsigned(x0 + i) >> L::kPerByteLog] = uint8_t(byte);
    }
  };
  int i = 0;
  for (; i < n && (unsigned(x0 + i) & L::kLow) != 0; ++i) putOne(i);
  for (; i + kGroup <= n; i += kGroup) {
    if (UniformColour(bgr + 3 * i)) {
      unsigned byte = 0;
      for (int k = 0; k < kPerByte; ++k) byte = byte << Bits | indexAt(i);
      std::memset(row + (unsigned(x0 + i) >> L::kPerByteLog), int(byte), size_t(kGroup / kPerByte));
    } else {
      putBytes(i, i + kGroup);
    }
  }
  const int whole = i + (n - i) / kPerByte * kPerByte;
  putBytes(i, whole);
  for (i = whole; i < n; ++i) putOne(i);
}

// Bit-field pixels of Bytes 2 or 4 per pixel, little-endian.
template <int Bytes>
void ReadBitFields(const uint8_t* p, const BitFieldLayout& layout, int n, uint8_t* bgr) {
  const BitFieldLayout f = layout;  // a local copy: the byte stores below cannot alias it
  for (int i = 0; i < n; ++i, p += Bytes, bgr += 3) {
    uint32_t pixel = uint32_t(p[0]) | uint32_t(p[1]) << 8;
    if constexpr (Bytes == 4) pixel |= uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    bgr[0] = Widen(pixel, f.blue);
    bgr[1] = Widen(pixel, f.green);
    bgr[2] = Widen(pixel, f.red);
  }
}

template <int Bytes>
void WriteBitFields(uint8_t* p, const BitFieldLayout& layout, int n, const uint8_t* bgr) {
  const BitFieldLayout f = layout;  // a local copy: the byte stores below cannot alias it
  for (int i = 0; i < n; ++i, p += Bytes, bgr += 3) {
    const uint32_t pixel = Narrow(bgr[0], f.blue) | Narrow(bgr[1], f.green) | Narrow(bgr[2], f.red);
    p[0] = uint8_t(pixel);
    p[1] = uint8_t(pixel >> 8);
    if constexpr (Bytes == 4) {
      p[2] = uint8_t(pixel >> 16);
      p[3] = uint8_t(pixel >> 24);
    }
  }
}

}  // namespace

void TBitmap::ReadRow24(int y, int x0, int n, uint8_t* bgr) const {
  if (!RunFits(*this, y, x0, n) || n == 0) return;
  const uint8_t* row = ScanLine(y);
  switch (format_) {
    case pf1bit: ReadIndexed<1>(row, x0, n, palette_, bgr); break;
    case pf4bit: ReadIndexed<4>(row, x0, n, palette_, bgr); break;
    case pf8bit: ReadIndexed<8>(row, x0, n, palette_, bgr); break;
    case pf24bit:
      std::memcpy(bgr, row + size_t(x0) * 3, size_t(n) * 3);
      break;
    case pf32bit:
    case pfDevice: {
      const uint8_t* p = row + size_t(x0) * 4;
      for (int i = 0; i < n; ++i, p += 4, bgr += 3) {
        bgr[0] = p[0];
        bgr[1] = p[1];
        bgr[2] = p[2];
      }
      break;
    }
    case pf15bit:
    case pf16bit:
    case pfCustom: {
      const BitFieldLayout f = BitFieldsOf(*this);
      if (f.bytes == 2) ReadBitFields<2>(row + size_t(x0) * 2, f, n, bgr);
      else ReadBitFields<4>(row + size_t(x0) * 4, f, n, bgr);
      break;
    }
  }
}

void TBitmap::WriteRow24(int y, int x0, int n, const uint8_t* bgr) {
  if (!RunFits(*this, y, x0, n) || n == 0) return;
  uint8_t* row = ScanLine(y);
  switch (format_) {
    case pf1bit: WriteIndexed<1>(row, x0, n, palette_, bgr); break;
    case pf4bit: WriteIndexed<4>(row, x0, n, palette_, bgr); break;
    case pf8bit: WriteIndexed<8>(row, x0, n, palette_, bgr); break;
    case pf24bit:
      std::memcpy(row + size_t(x0) * 3, bgr, size_t(n) * 3);
      break;
    case pf32bit:
    case pfDevice: {
      uint8_t* p = row + size_t(x0) * 4;
      for (int i = 0; i < n; ++i, p += 4, bgr += 3) {
        p[0] = bgr[0];
        p[1] = bgr[1];
        p[2] = bgr[2];
        p[3] = 0;
      }
      break;
    }
    case pf15bit:
    case pf16bit:
    case pfCustom: {
      const BitFieldLayout f = BitFieldsOf(*this);
      if (f.bytes == 2) WriteBitFields<2>(row + size_t(x0) * 2, f, n, bgr);
      else WriteBitFields<4>(row + size_t(x0) * 4, f, n, bgr);
      break;
    }
  }
}
