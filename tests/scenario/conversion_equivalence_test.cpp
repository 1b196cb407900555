// The conversion computes the combined effect of its canvas operations row by row. These
// tests run the operations themselves, one after the other as the conversion is defined,
// on many generated strips and landscapes, and require the same pictures from both.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "errors/errors.h"
#include "scenario/engine.h"
#include "scenario/strip_layout.h"
#include "strip_fixture.h"
#include "support/error_of.h"

using namespace scenario;

namespace {

// ---- The conversion as its canvas operations, step by step ----

void CopyToScratch(TBitmap& scratch, TBitmap& strip, int w, int h) {
  if (scratch.PixelFormat() != pf24bit) scratch.SetPixelFormat(pf24bit);
  scratch.SetWidth(w);
  scratch.SetHeight(h);
  scratch.Canvas().CopyMode = SRCCOPY;
  scratch.Canvas().CopyRect(Rect(0, 0, w, h), strip.Canvas(), Rect(0, 0, w, h));
}

TColor ChooseKey(const TCanvas& strip, TRect content) {
  bool aqua = false, fuchsia = false, green = false;
  for (int y = content.Top; y < content.Bottom; ++y)
    for (int x = content.Left; x < content.Right; ++x) {
      const TColor c = strip.Pixels(x, y);
      if (c == clAqua) aqua = true;
      else if (c == clFuchsia) fuchsia = true;
      else if (c == clGreen) green = true;
    }
  return !aqua ? clAqua : !fuchsia ? clFuchsia : !green ? clGreen : TColor(0x4000FF);
}

void ReferenceConvert(Scenario& s) {
  TBitmap& strip = s.Strip.Bitmap();
  strip.SetPixelFormat(pf24bit);
  const int offset = ReadOffsetCode(strip);
  const int w = strip.Width(), h = strip.Height();
  TBitmap& replacements = s.Replacements.Bitmap();
  TBitmap& asItWas = s.StripAsItWas.Bitmap();
  CopyToScratch(replacements, strip, w, h);
  CopyToScratch(asItWas, strip, w, h);
  const TRect content = Rect(0, 0, w - 5, h - 2);
  TCanvas& canvas = strip.Canvas();
  if (s.StripForm != StripForm::Keyed) {
    canvas.CopyMode = DSTINVERT;
    canvas.CopyRect(content, canvas, content);
    canvas.CopyMode = SRCAND;
    canvas.CopyRect(content, LandscapeToDrawOn(s).Canvas(), Rect(0, offset, w - 5, offset + h - 2));
    const TColor key = ChooseKey(canvas, content);
    replacements.Canvas().Brush.Color = key;
    replacements.Canvas().BrushCopy(content, asItWas, content, clWhite);
    canvas.CopyMode = SRCPAINT;
    canvas.CopyRect(content, replacements.Canvas(), content);
    canvas.SetPixels(w - 5, 0, key);
    strip.SetPixelFormat(s.Landscape.Bitmap().PixelFormat());
  } else {
    const TRect columns = Rect(w - 5, 0, w, h);
    canvas.Brush.Color = clWhite;
    canvas.BrushCopy(columns, asItWas, columns, clYellow);
    const TColor key = asItWas.Canvas().Pixels(w - 5, 0);
    canvas.BrushCopy(content, asItWas, content, key);
    replacements.Canvas().Brush.Color = clBlack;
    replacements.Canvas().BrushCopy(content, asItWas, content, key);
    canvas.CopyMode = SRCINVERT;
    canvas.CopyRect(content, replacements.Canvas(), content);
    canvas.SetPixels(w - 5, 0, clBlack);
    strip.SetPixelFormat(pf4bit);
  }
}

// ---- Generated scenarios ----

// Colours the conversion treats specially, and others.
TColor PickColour(std::mt19937& random) {
  static const TColor special[] = {clBlack, clWhite,  clYellow, clAqua, clFuchsia,
                                   clGreen, 0x4000FF, clGray,   0x010203};
  if (random() % 3 != 0) return special[random() % std::size(special)];
  return TColor(random() & 0xFFFFFF);
}

// A strip whose pixels are mostly black and white (a mask) or mostly one key colour among
// others (keyed), with a white-topped code in its last four columns.
TBitmap MakeStrip(std::mt19937& random, int w, int h) {
  const TColor key = random() % 2 ? clBlack : PickColour(random);
  const bool mask = random() % 2;
  const int offset[4] = {int(random() % 3), int(random() % 4), int(random() % (h + 2)), int(random() % 12)};
  return fixture::Make24(w, h, [&](int x, int y) -> TColor {
    if (x >= w - 4 && x >= 0) return y < offset[x - (w - 4)] ? clWhite : PickColour(random);
    if (x == w - 5 && y == 0) return key;
    if (random() % 4 == 0) return PickColour(random);
    if (mask) return random() % 2 ? clWhite : clBlack;
    return random() % 2 ? key : PickColour(random);
  });
}

TBitmap MakeLandscape(std::mt19937& random, int w, int h) {
  return fixture::Make24(w, h, [&](int, int) { return PickColour(random); });
}

struct Case {
  TBitmap strip;
  TPixelFormat stripFormat;
  TBitmap landscape;  // empty: the landscape image holds no picture
  TPixelFormat landscapeFormat;
  StripForm stripForm;
};

Case MakeCase(std::mt19937& random) {
  static const TPixelFormat stripFormats[] = {pf24bit, pf4bit, pf1bit, pf8bit};
  static const TPixelFormat landscapeFormats[] = {pf24bit, pf24bit, pf8bit, pf4bit, pf1bit,
                                                  pf15bit, pf16bit, pf32bit, pfDevice};
  Case c;
  const int w = int(random() % 30), h = int(random() % 12);
  c.strip = MakeStrip(random, w, h);
  // Half of the landscapes end inside or right at the edges of the band under the strip.
  const int offset = ReadOffsetCode(c.strip);
  const bool nearBand = random() % 2;
  const int landscapeWidth = nearBand ? std::max(0, w - 6 + int(random() % 3)) : int(random() % 40);
  const int landscapeHeight = nearBand ? std::max(0, offset + int(random() % (h + 1)) - 1) : int(random() % 2000);
  c.stripFormat = stripFormats[random() % std::size(stripFormats)];
  c.strip.SetPixelFormat(c.stripFormat);
  if (random() % 8 != 0) {
    c.landscape = MakeLandscape(random, landscapeWidth, landscapeHeight);
    c.landscapeFormat = landscapeFormats[random() % std::size(landscapeFormats)];
    c.landscape.SetPixelFormat(c.landscapeFormat);
  }
  c.stripForm = StripForm(random() % 2);
  return c;
}

// Strips of runs, so that whole groups of one colour occur and runs end at every position
// within a group: mask runs of white and black, keyed runs of the key and of other colours,
// each 1 to 40 pixels long with now and then a single odd pixel, over landscapes of runs of
// colours without a zero byte in which the specials (key candidates, black, yellow) lie
// scattered, so that candidates turn up inside black runs at every byte position.
TColor PickRunColour(std::mt19937& random, bool mask, TColor key) {
  if (random() % 12 == 0) return PickColour(random);
  if (mask) return random() % 2 ? clWhite : clBlack;
  return random() % 2 ? key : TColor((random() & 0xFFFFFF) | 0x010101);
}

TBitmap MakeRunStrip(std::mt19937& random, int w, int h) {
  const bool mask = random() % 2;
  const TColor key = mask ? clBlack : PickColour(random);
  const int offset[4] = {int(random() % 3), int(random() % 4), int(random() % (h + 2)), int(random() % 12)};
  std::vector<TColor> content(size_t(w) * size_t(h));
  for (size_t at = 0; at < content.size();) {
    const TColor c = PickRunColour(random, mask, key);
    for (size_t end = std::min(content.size(), at + 1 + random() % 40); at < end; ++at) content[at] = c;
  }
  return fixture::Make24(w, h, [&](int x, int y) -> TColor {
    if (x >= w - 4 && x >= 0) return y < offset[x - (w - 4)] ? clWhite : PickColour(random);
    if (x == w - 5 && y == 0) return key;
    return content[size_t(y) * size_t(w) + size_t(x)];
  });
}

TBitmap MakeRunLandscape(std::mt19937& random, int w, int h) {
  static const TColor special[] = {clAqua, clFuchsia, clGreen, clBlack, clYellow};
  TColor run = clGray;
  return fixture::Make24(w, h, [&](int, int) {
    if (random() % 40 == 0) run = random() % 2 ? clGray : TColor((random() & 0xFFFFFF) | 0x010101);
    return random() % 50 == 0 ? special[random() % std::size(special)] : run;
  });
}

Case MakeRunCase(std::mt19937& random) {
  static const TPixelFormat stripFormats[] = {pf24bit, pf4bit, pf1bit};
  static const TPixelFormat landscapeFormats[] = {pf24bit, pf24bit, pf8bit, pf32bit};
  Case c;
  const int w = 1 + int(random() % 100), h = 3 + int(random() % 6);
  c.strip = MakeRunStrip(random, w, h);
  c.stripFormat = stripFormats[random() % std::size(stripFormats)];
  c.strip.SetPixelFormat(c.stripFormat);
  const int offset = ReadOffsetCode(c.strip);
  c.landscape = MakeRunLandscape(random, std::max(0, w - 5 - int(random() % 20)), offset + h + int(random() % 3));
  c.landscapeFormat = landscapeFormats[random() % std::size(landscapeFormats)];
  c.landscape.SetPixelFormat(c.landscapeFormat);
  c.stripForm = StripForm(random() % 2);
  return c;
}

Scenario Loaded(const Case& c) {
  Scenario s;
  s.StripForm = c.stripForm;
  s.Strip.Bitmap() = c.strip;
  if (!c.landscape.Empty()) s.Landscape.Bitmap() = c.landscape;
  return s;
}

// Every pixel as its 24-bit colour, bytes blue, green, red, row after row.
std::vector<uint8_t> Colours(const TBitmap& b) {
  std::vector<uint8_t> out(size_t(b.Width()) * size_t(b.Height()) * 3);
  for (int y = 0; y < b.Height(); ++y) b.ReadRow24(y, 0, b.Width(), out.data() + size_t(y) * size_t(b.Width()) * 3);
  return out;
}

// Everything of a picture that the conversion may change, and the canvas settings it leaves.
void ExpectSamePicture(TBitmap& actual, TBitmap& expected, const std::string& what) {
  ASSERT_EQ(actual.Width(), expected.Width()) << what;
  ASSERT_EQ(actual.Height(), expected.Height()) << what;
  EXPECT_EQ(actual.PixelFormat(), expected.PixelFormat()) << what;
  EXPECT_EQ(actual.Palette(), expected.Palette()) << what;
  EXPECT_TRUE(Colours(actual) == Colours(expected)) << what << ": pixels differ";
  EXPECT_EQ(actual.FileInfo().Drawn, expected.FileInfo().Drawn) << what;
  EXPECT_EQ(actual.FileInfo().ReadDepth, expected.FileInfo().ReadDepth) << what;
  EXPECT_EQ(actual.Canvas().CopyMode, expected.Canvas().CopyMode) << what;
  EXPECT_EQ(actual.Canvas().Brush.Color, expected.Canvas().Brush.Color) << what;
}

void ExpectSameScenario(Scenario& actual, Scenario& expected, const std::string& what) {
  ExpectSamePicture(actual.Strip.Bitmap(), expected.Strip.Bitmap(), what + " strip");
  ExpectSamePicture(actual.Replacements.Bitmap(), expected.Replacements.Bitmap(), what + " replacements");
  ExpectSamePicture(actual.StripAsItWas.Bitmap(), expected.StripAsItWas.Bitmap(), what + " strip as it was");
  ExpectSamePicture(actual.Landscape.Bitmap(), expected.Landscape.Bitmap(), what + " landscape");
}

// Runs both, each possibly failing with a message; both must fail alike or not at all.
void RunBoth(Scenario& actual, Scenario& expected, const std::string& what) {
  const std::string actualError = test_support::ErrorOf([&] { Convert(actual); });
  const std::string expectedError = test_support::ErrorOf([&] { ReferenceConvert(expected); });
  EXPECT_EQ(actualError, expectedError) << what;
}

// Converts count generated cases both ways and compares; with again, a second press
// converts each converted strip once more, with the scratch pictures in use.
template <class Make>
void ExpectSameConversions(const char* label, uint32_t seed, int count, Make make, bool again) {
  std::mt19937 random(seed);
  for (int i = 0; i < count; ++i) {
    const Case c = make(random);
    const std::string what = label + std::to_string(i) + " (" + std::to_string(c.strip.Width()) + "x" +
                             std::to_string(c.strip.Height()) + ", form " + std::to_string(int(c.stripForm)) + ")";
    Scenario actual = Loaded(c), expected = Loaded(c);
    RunBoth(actual, expected, what);
    ExpectSameScenario(actual, expected, what);
    if (again) {
      RunBoth(actual, expected, what + ", again");
      ExpectSameScenario(actual, expected, what + ", again");
    }
    if (::testing::Test::HasFailure()) return;
  }
}

}  // namespace

TEST(ConversionEquivalence, rows_give_the_pictures_of_the_canvas_operations) {
  ExpectSameConversions("case ", 20240611, 600, MakeCase, true);
}

TEST(ConversionEquivalence, strips_of_long_runs_give_the_pictures_of_the_canvas_operations) {
  ExpectSameConversions("run case ", 77, 300, MakeRunCase, false);
}

TEST(ConversionEquivalence, a_custom_landscape_fails_at_the_same_step) {
  std::mt19937 random(7);
  TBitmap landscape;
  landscape.Reset(30, 50, pfCustom, 32);
  landscape.SetMasks({0x3FF00000, 0x000FFC00, 0x000003FF});
  for (int i = 0; i < 20; ++i) {
    Case c{MakeStrip(random, 10 + i, 3 + i % 5), pf24bit, landscape, pfCustom, StripForm::Mask};
    Scenario actual = Loaded(c), expected = Loaded(c);
    RunBoth(actual, expected, "custom " + std::to_string(i));
    ExpectSameScenario(actual, expected, "custom " + std::to_string(i));
  }
}
