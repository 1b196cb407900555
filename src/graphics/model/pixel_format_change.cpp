// Bringing a bitmap to another pixel format: every pixel passes through its 24-bit colour,
// and the palette and masks of the new format are set.

#include <algorithm>
#include <new>

#include "errors/errors.h"
#include "graphics/model/bitmap.h"
#include "graphics/model/palette.h"

int TBitmap::FormatBits(TPixelFormat format) {
  switch (format) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf15bit:
    case pf16bit: return 16;
    case pf24bit: return 24;
    case pf32bit:
    case pfDevice:
    case pfCustom: return 32;
  }
  return 32;
}

namespace {

// The palette the bitmap carries in the new format. Indexed formats get the table their
// pixels are mapped to (a 1-bit bitmap keeps a two-colour palette it already has, so a
// 1-bit strip taken to 24 bits and back keeps its colours); deeper formats keep the
// present palette attached so that it is written out with the bitmap.
std::vector<TRGBQuad> PaletteFor(TPixelFormat format, const std::vector<TRGBQuad>& present) {
  switch (format) {
    case pf1bit:
      if (present.size() == 2) return present;
      return {QuadOf(clBlack), QuadOf(clWhite)};
    case pf4bit: return StandardPalette16();
    case pf8bit: return HalftonePalette();
    default: return present;
  }
}

// Pixels are converted in runs of this many, through one 24-bit buffer of fixed size.
constexpr int kRun = 4096;

}  // namespace

void TBitmap::SetPixelFormat(TPixelFormat format) { SetPixelFormat(format, nullptr); }

void TBitmap::SetPixelFormat(TPixelFormat format, const std::function<void(int y, const uint8_t* row)>& visit) {
  if (format == format_) return;
  if (format == pfCustom) errors::ThrowInvalidPixelFormat();

  // Build the new pixels completely before touching this bitmap, so a failure (out of
  // memory) leaves it as it was.
  // Every pixel of the new rows is written below.
  TBitmap converted;
  converted.ResetForOverwrite(width_, height_, format, FormatBits(format));
  converted.palette_ = PaletteFor(format, palette_);
  if (format == pf16bit) converted.masks_ = kMasks565;

  // 24-bit rows on either side are read or written in place, without the run buffer.
  const bool fromDirect = format_ == pf24bit && bitCount_ == 24;
  const bool toDirect = format == pf24bit;
  std::vector<uint8_t> run;
  try {
    if (!fromDirect && !toDirect) run.resize(size_t(std::min(width_, kRun)) * 3);
  } catch (const std::bad_alloc&) {
    errors::ThrowOutOfResources();
  }
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; x += kRun) {
      const int n = std::min(kRun, width_ - x);
      if (toDirect) {
        ReadRow24(y, x, n, converted.ScanLine(y) + size_t(x) * 3);
      } else if (fromDirect) {
        converted.WriteRow24(y, x, n, ScanLine(y) + size_t(x) * 3);
      } else {
        ReadRow24(y, x, n, run.data());
        converted.WriteRow24(y, x, n, run.data());
      }
    }
    if (visit) visit(y, converted.ScanLine(y));
  }

  bits_ = std::move(converted.bits_);
  stride_ = converted.stride_;
  bitCount_ = converted.bitCount_;
  format_ = format;
  palette_ = std::move(converted.palette_);
  masks_ = converted.masks_;

  // The bitmap no longer has the depth of the file it was read from: the writer gives it
  // a fresh header (bottom-up rows, no resolution, no important-colour count) and cannot
  // reuse the compressed file. Whether it was written in the 12-byte header form stays.
  DropRleFile();
  info_.ReadDepth = false;
  info_.TopDown = false;
  info_.XPelsPerMeter = 0;
  info_.YPelsPerMeter = 0;
  info_.ClrImportant = 0;
}
