#pragma once
// Drawing surface of a bitmap: single pixels, rectangle copies under a raster operation,
// and the brush copy that replaces one colour by the brush colour.

#include <cstdint>

#include "graphics/model/color.h"

class TBitmap;

// A rectangle of pixels; the right column and the bottom row are excluded.
struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  friend bool operator==(const TRect&, const TRect&) = default;
};
inline TRect Rect(int left, int top, int right, int bottom) { return TRect{left, top, right, bottom}; }

// Raster operations on 24-bit colours (D destination, S source).
constexpr uint32_t SRCCOPY = 0xCC0020;    // S
constexpr uint32_t DSTINVERT = 0x550009;  // NOT D
constexpr uint32_t SRCAND = 0x8800C6;     // D AND S
constexpr uint32_t SRCPAINT = 0xEE0086;   // D OR S
constexpr uint32_t SRCINVERT = 0x660046;  // D XOR S

struct TBrush {
  TColor Color = clWhite;
};

class TCanvas {
 public:
  explicit TCanvas(TBitmap& bitmap) : bitmap_(&bitmap) {}
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  // Colour of pixel (x, y); clInvalid (0xFFFFFFFF) outside the bitmap.
  TColor Pixels(int x, int y) const;
  // Sets pixel (x, y); outside the bitmap nothing happens.
  void SetPixels(int x, int y, TColor color);

  // Every pixel D of dest becomes op(D, S), S the pixel at the same offset in source on
  // the other canvas, taken as its 24-bit colour. Both rectangles have the same size; an
  // empty one changes nothing. Pixels whose destination or source lies outside its bitmap
  // are left as they are.
  // CopyRect and BrushCopy are the plain, pixel-exact form of the strip conversion: the
  // row-wise conversion of the scenario engine is checked against them.
  void CopyRect(TRect dest, const TCanvas& canvas, TRect source);

  // Every pixel of dest becomes Brush.Color where the pixel at the same offset in source
  // of bitmap equals color exactly, and that source pixel elsewhere. Clipped as CopyRect.
  void BrushCopy(TRect dest, const TBitmap& bitmap, TRect source, TColor color);

  TBitmap& Bitmap() const { return *bitmap_; }

  // The canvas settings: what a bitmap keeps when its content is replaced or copied.
  uint32_t CopyMode = SRCCOPY;
  TBrush Brush;
  void TakeSettings(const TCanvas& other) {
    CopyMode = other.CopyMode;
    Brush = other.Brush;
  }

 private:
  friend class TBitmap;
  TBitmap* bitmap_;
};
