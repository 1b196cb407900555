// The strip conversion: mask form to keyed form over the landscape, or keyed form to a mask.
// Every step is a canvas operation on whole rows; the scratch images keep the strip as it
// was (iSt3) and the colour replacements that are combined into it (iSt2).

#include "scenario/engine.h"
#include "scenario/strip_layout.h"

namespace scenario {
namespace {

// Key candidates in the order they are tried, and the key taken when all three occur.
constexpr TColor kKeyCandidates[] = {clAqua, clFuchsia, clGreen};
constexpr TColor kFallbackKey = 0x4000FF;

void PrepareScratch(TBitmap& scratch, TBitmap& strip, int w, int h) {
  // Scratch pictures hold 24-bit pixels so that copies keep every colour exactly.
  if (scratch.PixelFormat() != pf24bit) scratch.SetPixelFormat(pf24bit);
  scratch.SetWidth(w);
  scratch.SetHeight(h);
  scratch.Canvas().CopyMode = SRCCOPY;
  scratch.Canvas().CopyRect(Rect(0, 0, w, h), strip.Canvas(), Rect(0, 0, w, h));
}

// The first key candidate that occurs nowhere in the content area of the 24-bit strip.
TColor ChooseKeyColour(const TBitmap& strip, TRect content) {
  bool seen[3] = {false, false, false};
  for (int y = content.Top; y < content.Bottom; ++y) {
    const uint8_t* p = strip.ScanLine(y);
    for (int x = content.Left; x < content.Right; ++x, p += 3) {
      const TColor c = RGB(p[2], p[1], p[0]);
      if (c == kKeyCandidates[0])
        seen[0] = true;
      else if (c == kKeyCandidates[1])
        seen[1] = true;
      else if (c == kKeyCandidates[2])
        seen[2] = true;
    }
  }
  for (int i = 0; i < 3; ++i)
    if (!seen[i]) return kKeyCandidates[i];
  return kFallbackKey;
}

void KeyedToMask(TBitmap& strip, TBitmap& st2, TBitmap& st3, int w, int h) {
  const TRect content = ContentArea(w, h);
  const TRect columns = MarkerAndCodeColumns(w, h);
  TCanvas& canvas = strip.Canvas();
  // Yellow in the marker and code columns becomes white.
  canvas.Brush.Color = clWhite;
  canvas.BrushCopy(columns, st3, columns, clYellow);
  const TColor key = st3.Canvas().Pixels(MarkerX(w), 0);
  // Strip: white where the pixel had the key colour; iSt2: black there. Elsewhere both hold
  // the pixel, so their XOR is black there and white where the key was.
  canvas.BrushCopy(content, st3, content, key);
  st2.Canvas().Brush.Color = clBlack;
  st2.Canvas().BrushCopy(content, st3, content, key);
  canvas.CopyMode = SRCINVERT;
  canvas.CopyRect(content, st2.Canvas(), content);
  canvas.SetPixels(MarkerX(w), 0, clBlack);
  strip.SetPixelFormat(pf4bit);
}

void MaskToKeyed(Scenario& s, TBitmap& strip, TBitmap& st2, TBitmap& st3, int w, int h, int offset) {
  const TRect content = ContentArea(w, h);
  const TRect band = Rect(0, offset, w - 5, offset + h - 2);
  TCanvas& canvas = strip.Canvas();
  // Inverted mask AND landscape: the landscape where the mask is black, black where white.
  canvas.CopyMode = DSTINVERT;
  canvas.CopyRect(content, canvas, content);
  canvas.CopyMode = SRCAND;
  canvas.CopyRect(content, s.iBld.Canvas(), band);
  const TColor key = ChooseKeyColour(strip, content);
  // OR in the key colour where the mask was white (and the mask pixel elsewhere).
  st2.Canvas().Brush.Color = key;
  st2.Canvas().BrushCopy(content, st3, content, clWhite);
  canvas.CopyMode = SRCPAINT;
  canvas.CopyRect(content, st2.Canvas(), content);
  canvas.SetPixels(MarkerX(w), 0, key);
  strip.SetPixelFormat(s.iBld.Picture.Bitmap().PixelFormat());
}

}  // namespace

void Convert(Scenario& s) {
  TBitmap& strip = s.iStr.Picture.Bitmap();
  strip.SetPixelFormat(pf24bit);
  const int offset = ReadOffsetCode(strip);
  const int w = strip.Width(), h = strip.Height();
  TBitmap& st2 = s.iSt2.Picture.Bitmap();
  TBitmap& st3 = s.iSt3.Picture.Bitmap();
  PrepareScratch(st2, strip, w, h);
  PrepareScratch(st3, strip, w, h);
  if (s.StripForm != 0)
    MaskToKeyed(s, strip, st2, st3, w, h, offset);
  else
    KeyedToMask(strip, st2, st3, w, h);
}

}  // namespace scenario
