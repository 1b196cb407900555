#pragma once
// Small bitmaps built byte by byte for the pixel tests, and readers of their stored bytes
// that do not go through the code under test.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "graphics/model/bitmap.h"

namespace pixfix {

// A w x h 24-bit bitmap whose pixel (x, y) is colour(x, y), stored by hand.
template <class ColourOf>
TBitmap Make24(int w, int h, const ColourOf& colour) {
  TBitmap b;
  b.Reset(w, h, pf24bit, 24);
  for (int y = 0; y < h; ++y) {
    uint8_t* p = b.ScanLine(y);
    for (int x = 0; x < w; ++x, p += 3) {
      const TColor c = colour(x, y);
      p[0] = BlueOf(c), p[1] = GreenOf(c), p[2] = RedOf(c);
    }
  }
  return b;
}

// A 24-bit bitmap of the given rows of colours (all rows the same length).
inline TBitmap Rows24(std::initializer_list<std::vector<TColor>> rows) {
  const std::vector<std::vector<TColor>> r(rows);
  const int h = int(r.size());
  const int w = h == 0 ? 0 : int(r.front().size());
  return Make24(w, h, [&](int x, int y) { return r[size_t(y)][size_t(x)]; });
}

// A w x h 24-bit bitmap filled with one colour.
inline TBitmap Filled24(int w, int h, TColor c) {
  return Make24(w, h, [c](int, int) { return c; });
}

// Colour of pixel (x, y) of a 24-bit bitmap, read from its bytes.
inline TColor Stored24(const TBitmap& b, int x, int y) {
  const uint8_t* p = b.ScanLine(y) + size_t(x) * 3;
  return RGB(p[2], p[1], p[0]);
}

// Row y of a 24-bit bitmap, read from its bytes.
inline std::vector<TColor> StoredRow24(const TBitmap& b, int y) {
  std::vector<TColor> row;
  for (int x = 0; x < b.Width(); ++x) row.push_back(Stored24(b, x, y));
  return row;
}

// Colour of pixel (x, y) in any format, through the bitmap's own row reader (for tests
// whose subject is not the row reader).
inline TColor ColourAt(const TBitmap& b, int x, int y) {
  uint8_t bgr[3];
  b.ReadRow24(y, x, 1, bgr);
  return RGB(bgr[2], bgr[1], bgr[0]);
}

inline std::vector<TColor> RowColours(const TBitmap& b, int y) {
  std::vector<TColor> row;
  for (int x = 0; x < b.Width(); ++x) row.push_back(ColourAt(b, x, y));
  return row;
}

}  // namespace pixfix
