// Arbitrary bytes as the landscape file LAND.jpg of a scenario, loaded as the load button
// does it. Loading either fails with one of the program's messages or gives a landscape
// bitmap of the picture's size, which encodes as JPEG again and decodes once more.

#include <cstdint>
#include <vector>

#include "errors/errors.h"
#include "fuzz_support.h"
#include "graphics/bitmap_file/bmp_io.h"
#include "graphics/jpeg/jpeg_image.h"
#include "scenario/engine.h"

namespace {

// Landscapes above this many stored bytes are refused as too large to hold (libjpeg's own
// memory is held to the same bound), so that a small file cannot ask for a gigabyte.
constexpr uint64_t kMaxBitmapBytes = uint64_t(16) << 20;
// Pictures up to this many pixels are also decoded for an 8-bit display and encoded again.
constexpr int64_t kReencodedPixels = int64_t(1) << 18;

// A strip 1 beside the landscape, so that the load runs to its end: a 1-bit mask strip of
// 8 x 4 pixels, all black (mask form), offset code 0.
std::vector<uint8_t> SmallStrip() {
  TBitmap strip;
  strip.Reset(8, 4, pf1bit, 1);
  strip.SetPalette({QuadOf(clBlack), QuadOf(clWhite)});
  return BitmapFileBytes(strip);
}

void CheckReencodes(const TBitmap& landscape) {
  const std::vector<uint8_t> jpeg = TJPEGImage::Encode(landscape);
  TJPEGImage again;
  again.LoadFromBytes(jpeg);
  FUZZ_CHECK(again.Width() == landscape.Width() && again.Height() == landscape.Height(),
             "a written JPEG has another size");
  TBitmap decoded;
  again.DecodeTo(decoded);
  FUZZ_CHECK(decoded.PixelFormat() == pf24bit, "a written colour JPEG decodes to another format");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  TBitmap::SetMaxBitmapBytes(kMaxBitmapBytes);
  const std::vector<uint8_t> strip = SmallStrip();
  fuzzing::PutFile(fuzzing::InScratch("land.qx1"), strip.data(), strip.size());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzzing::InScratch("land.jpg");
  fuzzing::PutFile(path, data, size);
  scenario::RunLog progress;
  scenario::Scenario s;
  SetDisplayBitsPerPixel(32);
  try {
    scenario::Load(s, progress, scenario::MakePlan(path));
  } catch (const Exception&) {
    return 0;  // refused with a message
  }
  const TBitmap& landscape = s.Landscape.Bitmap();
  FUZZ_CHECK(s.LandscapeKind == scenario::LandscapeKind::Jpeg, "a .jpg landscape has another kind");
  FUZZ_CHECK(landscape.PixelFormat() == pf24bit || landscape.PixelFormat() == pf8bit, "unexpected pixel format");
  if (int64_t(landscape.Width()) * landscape.Height() > kReencodedPixels) return 0;

  CheckReencodes(landscape);
  // The same file on a display of 8 bits: a palette of the colours the reduction chose.
  SetDisplayBitsPerPixel(8);
  const auto* jpeg = dynamic_cast<const TJPEGImage*>(s.LandscapeAsRead.Graphic());
  FUZZ_CHECK(jpeg != nullptr, "the landscape as read is no JPEG picture");
  TBitmap reduced;
  try {
    jpeg->DecodeTo(reduced);
  } catch (const Exception&) {
    SetDisplayBitsPerPixel(32);
    return 0;  // the colour reduction can need more memory than the bound allows
  }
  SetDisplayBitsPerPixel(32);
  FUZZ_CHECK(reduced.PixelFormat() == pf8bit && !reduced.Palette().empty() && reduced.Palette().size() <= 236,
             "an 8-bit decode has no palette of at most 236 colours");
  FUZZ_CHECK(reduced.Width() == landscape.Width() && reduced.Height() == landscape.Height(), "8-bit decode resized");
  return 0;
}
