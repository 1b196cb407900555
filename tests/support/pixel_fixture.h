#pragma once
// Small bitmaps built byte by byte for the pixel tests, and readers of their stored bytes
// that do not go through the code under test.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "graphics/bitmap.h"

namespace pixfix {

// A 24-bit bitmap of the given rows of colours (all rows the same length), stored by hand.
inline TBitmap Rows24(std::initializer_list<std::vector<TColor>> rows) {
  TBitmap b;
  const int h = int(rows.size());
  const int w = h == 0 ? 0 : int(rows.begin()->size());
  b.Reset(w, h, pf24bit, 24);
  int y = 0;
  for (const auto& row : rows) {
    uint8_t* p = b.ScanLine(y++);
    for (TColor c : row) {
      *p++ = BlueOf(c);
      *p++ = GreenOf(c);
      *p++ = RedOf(c);
    }
  }
  return b;
}

// A w x h 24-bit bitmap filled with one colour.
inline TBitmap Filled24(int w, int h, TColor c) {
  TBitmap b;
  b.Reset(w, h, pf24bit, 24);
  for (int y = 0; y < h; ++y) {
    uint8_t* p = b.ScanLine(y);
    for (int x = 0; x < w; ++x) {
      *p++ = BlueOf(c);
      *p++ = GreenOf(c);
      *p++ = RedOf(c);
    }
  }
  return b;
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
