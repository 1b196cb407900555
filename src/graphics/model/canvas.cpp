// Pixel access and rectangle copies on a bitmap. Every copy walks the part of the
// rectangles that lies inside both bitmaps, row by row in runs: 24-bit bitmaps are worked
// on in place, other formats pass through 24-bit run buffers.

#include "graphics/model/canvas.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "graphics/model/bitmap.h"
#include "graphics/model/pixel24.h"

namespace {

constexpr int kRun = 4096;  // pixels per run; two run buffers of 12 KiB stay in cache

// A raster operation on a run of 24-bit pixels: d := op(d, s), n pixels.
// kReadsDest is false when the result does not depend on the destination.
struct CopyOp {
  static constexpr bool kReadsDest = false;
  void operator()(uint8_t* d, const uint8_t* s, size_t n) const { std::memcpy(d, s, n * 3); }
};

// Bitwise operations run on 8 bytes at a time; the bytes of a run are independent.
template <class Combine>
void CombineBytes(uint8_t* d, const uint8_t* s, size_t bytes, Combine combine) {
  size_t i = 0;
  for (; i + 8 <= bytes; i += 8) {
    uint64_t a, b;
    std::memcpy(&a, d + i, 8);
    std::memcpy(&b, s + i, 8);
    a = combine(a, b);
    std::memcpy(d + i, &a, 8);
  }
  for (; i < bytes; ++i) d[i] = uint8_t(combine(uint64_t(d[i]), uint64_t(s[i])));
}

struct InvertOp {
  static constexpr bool kReadsDest = true;
  void operator()(uint8_t* d, const uint8_t* s, size_t n) const {
    CombineBytes(d, s, n * 3, [](uint64_t a, uint64_t) { return ~a; });
  }
};
struct AndOp {
  static constexpr bool kReadsDest = true;
  void operator()(uint8_t* d, const uint8_t* s, size_t n) const {
    CombineBytes(d, s, n * 3, [](uint64_t a, uint64_t b) { return a & b; });
  }
};
struct OrOp {
  static constexpr bool kReadsDest = true;
  void operator()(uint8_t* d, const uint8_t* s, size_t n) const {
    CombineBytes(d, s, n * 3, [](uint64_t a, uint64_t b) { return a | b; });
  }
};
struct XorOp {
  static constexpr bool kReadsDest = true;
  void operator()(uint8_t* d, const uint8_t* s, size_t n) const {
    CombineBytes(d, s, n * 3, [](uint64_t a, uint64_t b) { return a ^ b; });
  }
};

// The brush colour where the source pixel is the chosen colour, the source pixel elsewhere.
struct ReplaceColorOp {
  static constexpr bool kReadsDest = false;
  uint32_t key;    // pixel24::KeyOf the chosen colour
  uint32_t brush;  // pixel24::Of the brush colour
  void operator()(uint8_t* d, const uint8_t* s, size_t n) const { pixel24::Replace(s, d, n, key, brush); }
};

// Applies op to every pixel of dest whose own position and whose source position (same
// offset in source) both lie inside their bitmaps. Rectangles of different sizes are
// walked over the size they share; no scaling.
template <class Op>
void ForEachRun(TBitmap& dst, TRect dest, const TBitmap& src, TRect source, const Op& op) {
  const int64_t width = std::min(int64_t(dest.Right) - dest.Left, int64_t(source.Right) - source.Left);
  const int64_t height = std::min(int64_t(dest.Bottom) - dest.Top, int64_t(source.Bottom) - source.Top);
  if (width <= 0 || height <= 0) return;

  // Offsets (i, j) inside the rectangle with both positions inside their bitmaps.
  const int64_t i0 = std::max({int64_t(0), -int64_t(dest.Left), -int64_t(source.Left)});
  const int64_t i1 = std::min({width, dst.Width() - int64_t(dest.Left), src.Width() - int64_t(source.Left)});
  const int64_t j0 = std::max({int64_t(0), -int64_t(dest.Top), -int64_t(source.Top)});
  const int64_t j1 = std::min({height, dst.Height() - int64_t(dest.Top), src.Height() - int64_t(source.Top)});
  if (i0 >= i1 || j0 >= j1) return;

  // On one bitmap, walk away from the direction of the shift so that every source pixel
  // is read before it is overwritten; source runs are then always copied out first.
  const bool same = &dst == &src;
  const bool upward = same && dest.Top > source.Top;
  const bool leftward = same && dest.Left > source.Left;
  const bool directDest = dst.PixelFormat() == pf24bit && dst.BitCount() == 24;
  const bool directSource = !same && src.PixelFormat() == pf24bit && src.BitCount() == 24;

  uint8_t sourceRun[kRun * 3] = {};
  uint8_t destRun[kRun * 3] = {};
  const int64_t runs = (i1 - i0 + kRun - 1) / kRun;
  for (int64_t jj = j0; jj < j1; ++jj) {
    const int64_t j = upward ? j1 - 1 - (jj - j0) : jj;
    const int dy = int(dest.Top + j), sy = int(source.Top + j);
    for (int64_t r = 0; r < runs; ++r) {
      const int64_t i = i0 + (leftward ? runs - 1 - r : r) * kRun;
      const int n = int(std::min<int64_t>(kRun, i1 - i));
      const int dx = int(dest.Left + i), sx = int(source.Left + i);

      const uint8_t* s = sourceRun;
      if (directSource) s = src.ScanLine(sy) + size_t(sx) * 3;
      else src.ReadRow24(sy, sx, n, sourceRun);

      if (directDest) {
        op(dst.ScanLine(dy) + size_t(dx) * 3, s, size_t(n));
      } else if constexpr (std::is_same_v<Op, CopyOp>) {
        dst.WriteRow24(dy, dx, n, s);
      } else {
        if constexpr (Op::kReadsDest) dst.ReadRow24(dy, dx, n, destRun);
        op(destRun, s, size_t(n));
        dst.WriteRow24(dy, dx, n, destRun);
      }
    }
  }
}

}  // namespace

TColor TCanvas::Pixels(int x, int y) const {
  const TBitmap& b = *bitmap_;
  if (x < 0 || y < 0 || x >= b.Width() || y >= b.Height()) return clInvalid;
  uint8_t bgr[3] = {};
  b.ReadRow24(y, x, 1, bgr);
  return RGB(bgr[2], bgr[1], bgr[0]);
}

void TCanvas::SetPixels(int x, int y, TColor color) {
  TBitmap& b = *bitmap_;
  b.Changed();
  if (x < 0 || y < 0 || x >= b.Width() || y >= b.Height()) return;
  const uint8_t bgr[3] = {BlueOf(color), GreenOf(color), RedOf(color)};
  b.WriteRow24(y, x, 1, bgr);
}

void TCanvas::CopyRect(TRect dest, const TCanvas& canvas, TRect source) {
  TBitmap& dst = *bitmap_;
  const TBitmap& src = *canvas.bitmap_;
  dst.Changed();
  switch (CopyMode) {
    case SRCCOPY: ForEachRun(dst, dest, src, source, CopyOp{}); break;
    case DSTINVERT: ForEachRun(dst, dest, src, source, InvertOp{}); break;
    case SRCAND: ForEachRun(dst, dest, src, source, AndOp{}); break;
    case SRCPAINT: ForEachRun(dst, dest, src, source, OrOp{}); break;
    case SRCINVERT: ForEachRun(dst, dest, src, source, XorOp{}); break;
    default: break;  // no other raster operation is used; the pixels stay
  }
}

void TCanvas::BrushCopy(TRect dest, const TBitmap& bitmap, TRect source, TColor color) {
  TBitmap& dst = *bitmap_;
  dst.Changed();
  ForEachRun(dst, dest, bitmap, source, ReplaceColorOp{pixel24::KeyOf(color), pixel24::Of(Brush.Color)});
}
