#pragma once
// Builds strips and landscapes in memory for the scenario tests.

#include <functional>

#include "graphics/model/bitmap.h"
#include "support/pixel_fixture.h"

namespace fixture {

using pixfix::ColourAt;
using pixfix::Make24;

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
