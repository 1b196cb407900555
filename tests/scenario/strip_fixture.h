#pragma once
// Builds strips and landscapes in memory for the scenario tests.

#include <functional>

#include "graphics/bitmap.h"

namespace fixture {

// A 24-bit bitmap whose pixel (x, y) is colour(x, y).
inline TBitmap Make24(int w, int h, const std::function<TColor(int, int)>& colour) {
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

inline TColor At(const TBitmap& b, int x, int y) {
  uint8_t bgr[3];
  b.ReadRow24(y, x, 1, bgr);
  return RGB(bgr[2], bgr[1], bgr[0]);
}

// A strip of w x h: content(x, y) inside the content area, the marker colour at (w-5, 0),
// the code columns white for `counts` rows from the top and black below, the rest of the
// marker column and the bottom rows grey.
struct Strip {
  int w, h;
  TColor marker;
  int counts[4];
  std::function<TColor(int, int)> content;

  TBitmap Build() const {
    return Make24(w, h, [&](int x, int y) -> TColor {
      if (x >= w - 4) return y < counts[x - (w - 4)] ? clWhite : clBlack;
      if (x == w - 5) return y == 0 ? marker : clGray;
      if (y >= h - 2) return clGray;
      return content(x, y);
    });
  }
};

}  // namespace fixture
