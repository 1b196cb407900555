#include "layout/window_layout.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace layout {

namespace {

// Band heights come from strip bitmaps and may be huge: compute in 64 bits and hand the
// windowing layer values that fit an int.
int Narrow(int64_t v) { return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

Bounds Make(int64_t left, int64_t top, int64_t width, int64_t height) {
  return Bounds{Narrow(left), Narrow(top), Narrow(width), Narrow(height)};
}

}  // namespace

WindowLayout ComputeLayout(int clientWidth, int clientHeight, int bandHeight) {
  const int64_t bh = bandHeight, cw = clientWidth, ch = clientHeight;
  const int64_t q1 = bh / 4, q2 = (2 * bh) / 4, q3 = (3 * bh) / 4;
  WindowLayout l;
  l.pBtn = Make(cw - 28, ch - bh - 4, 28, bh + 4);
  l.bLad = Make(2, 2, 24, q1 + 2);
  l.bCnv = Make(2, q1 + 2, 24, q2 - q1 + 2);
  l.bSav = Make(2, q2 + 2, 24, q3 - q2 + 2);
  l.bEnd = Make(2, q3 + 2, 24, bh - q3 + 2);
  l.pStr = Make(0, l.pBtn.Top, l.pBtn.Left, l.pBtn.Height);
  l.rStr = Make(2, 2, int64_t(l.pStr.Width) - 4, int64_t(l.pStr.Height) - 4);
  l.pBld = Make(0, 0, cw, l.pBtn.Top);
  l.rBld = Make(2, 2, int64_t(l.pBld.Width) - 4, int64_t(l.pBld.Height) - 4);
  return l;
}

int BandHeightFor(int stripHeight) { return std::max(stripHeight, kMinBandHeight); }

int ScratchTop(int stripHeight, int index) { return Narrow(int64_t(index) * stripHeight); }

Bounds FitClientToArea(const Bounds& area, const Margins& frame, double devicePixelRatio) {
  const bool exact = devicePixelRatio == 1.0;
  const int64_t before = exact ? 0 : 1, after = exact ? 0 : 2;
  const int64_t left = int64_t(area.Left) + frame.Left + before, top = int64_t(area.Top) + frame.Top + before;
  const int64_t right = int64_t(area.Left) + area.Width - frame.Right - after;
  const int64_t bottom = int64_t(area.Top) + area.Height - frame.Bottom - after;
  return Make(left, top, std::max<int64_t>(right - left, 1), std::max<int64_t>(bottom - top, 1));
}

int PanPosition(int position, int delta, int viewportExtent, int imageExtent) {
  int64_t p = int64_t(position) + delta;
  const int64_t lowest = int64_t(viewportExtent) - imageExtent;
  if (p < lowest) p = lowest;
  if (p > 0) p = 0;
  return Narrow(p);
}

}  // namespace layout
