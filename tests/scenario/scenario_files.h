#pragma once
// Windows bitmap files for the scenario tests, built from colour functions.

#include <functional>
#include <vector>

#include "support/bmp_builder.h"
#include "strip_fixture.h"

namespace fixture {

using ColourOf = std::function<TColor(int, int)>;

// A 24-bit file, rows stored bottom-up.
inline std::vector<uint8_t> Bmp24(int w, int h, const ColourOf& colour) {
  bmptest::BmpFields f;
  f.width = w;
  f.height = h;
  f.bitCount = 24;
  const size_t row = (size_t(w) * 3 + 3) / 4 * 4;
  for (int y = h - 1; y >= 0; --y) {
    std::vector<uint8_t> bytes(row, 0);
    for (int x = 0; x < w; ++x) {
      const TColor c = colour(x, y);
      bytes[3 * x] = BlueOf(c), bytes[3 * x + 1] = GreenOf(c), bytes[3 * x + 2] = RedOf(c);
    }
    f.pixels.insert(f.pixels.end(), bytes.begin(), bytes.end());
  }
  return bmptest::BuildBmp(f);
}

// A file of 1, 4 or 8 bits with the given colour table; pixel (x, y) is index(x, y).
inline std::vector<uint8_t> BmpIndexed(int bits, int w, int h, std::vector<TColor> table,
                                       const std::function<int(int, int)>& index) {
  bmptest::BmpFields f;
  f.width = w;
  f.height = h;
  f.bitCount = uint16_t(bits);
  f.table = std::move(table);
  if (f.table.size() < (size_t(1) << bits)) f.clrUsed = uint32_t(f.table.size());  // a short table
  const size_t row = (size_t(w) * bits + 31) / 32 * 4;
  for (int y = h - 1; y >= 0; --y) {
    std::vector<uint8_t> bytes(row, 0);
    for (int x = 0; x < w; ++x) {
      const int bit = x * bits;
      bytes[bit / 8] |= uint8_t(index(x, y) << (8 - bits - bit % 8));
    }
    f.pixels.insert(f.pixels.end(), bytes.begin(), bytes.end());
  }
  return bmptest::BuildBmp(f);
}

// A mask strip as a 1-bit file: black and white only.
inline std::vector<uint8_t> MaskStrip1(const Strip& s) {
  const TBitmap b = s.Build();
  return BmpIndexed(1, s.w, s.h, {clBlack, clWhite}, [&](int x, int y) { return ColourAt(b, x, y) == clWhite ? 1 : 0; });
}

inline std::vector<uint8_t> Strip24(const Strip& s) {
  const TBitmap b = s.Build();
  return Bmp24(s.w, s.h, [&](int x, int y) { return ColourAt(b, x, y); });
}

}  // namespace fixture
