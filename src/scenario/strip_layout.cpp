#include "scenario/strip_layout.h"

#include <climits>
#include <cstdint>

namespace scenario {

bool IsMaskForm(const TBitmap& strip) { return strip.Canvas().Pixels(MarkerX(strip.Width()), 0) == clBlack; }

int ReadOffsetCode(const TBitmap& strip) {
  const int w = strip.Width();
  const TCanvas& canvas = strip.Canvas();
  int64_t offset = 0;
  for (int x = w - 4; x < w; ++x) {
    offset *= 10;
    int count = 0;
    while (canvas.Pixels(x, count) == clWhite) ++count;  // stops below the last row at the latest
    offset += count;
  }
  // Counts can run to the strip's height; keep the sum inside 32 bits (it then lies far
  // outside any landscape, which the copies clip).
  return offset > INT_MAX / 2 ? INT_MAX / 2 : int(offset);
}

}  // namespace scenario
