#include <gtest/gtest.h>

#include "errors/errors.h"
#include "scenario/engine.h"
#include "scenario/strip_layout.h"
#include "strip_fixture.h"
#include "support/error_of.h"

using namespace scenario;
using fixture::ColourAt;
using fixture::Make24;

namespace {

// A landscape whose every pixel is distinct, so a wrong row or column shows.
TColor LandscapeColour(int x, int y) { return RGB(uint8_t(x * 3), uint8_t(y), uint8_t(0x40 + (y >> 8))); }

Scenario Loaded(TBitmap strip, StripForm stripForm, TBitmap landscape) {
  Scenario s;
  s.StripForm = stripForm;
  s.Strip.Bitmap() = std::move(strip);
  if (!landscape.Empty()) s.Landscape.Bitmap() = std::move(landscape);
  return s;
}

const TBitmap& StripOf(Scenario& s) { return s.Strip.Bitmap(); }

}  // namespace

TEST(OffsetCode, counts_leading_white_pixels_as_decimal_digits) {
  struct Case {
    int h;
    int counts[4];
    int offset;
  } cases[] = {
      {30, {0, 2, 3, 5}, 235},
      {30, {0, 3, 2, 7}, 327},
      {30, {0, 0, 30, 4}, 304},  // a column white to the bottom counts the height
      {30, {0, 0, 0, 12}, 12},   // counts of ten or more enter unchanged
      {30, {1, 12, 0, 0}, 2200},
      {30, {0, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    TBitmap strip = fixture::Strip{20, c.h, clBlack, {c.counts[0], c.counts[1], c.counts[2], c.counts[3]},
                                   [](int, int) { return clBlack; }}
                        .Build();
    EXPECT_EQ(ReadOffsetCode(strip), c.offset) << c.counts[0] << c.counts[1] << c.counts[2] << c.counts[3];
  }
  // Code columns left of column 0 count nothing.
  TBitmap narrow = Make24(2, 5, [](int, int) { return clWhite; });
  EXPECT_EQ(ReadOffsetCode(narrow), 55);  // columns -2 and -1 give 0, columns 0 and 1 give 5
}

TEST(MaskToKeyed, takes_the_landscape_band_that_the_offset_code_names) {
  const int w = 40, h = 30;
  // Black mask everywhere except a white 3x2 hole at (10, 5).
  TBitmap strip = fixture::Strip{w, h, clBlack, {0, 2, 3, 5}, [](int x, int y) {
                                   return (x >= 10 && x < 13 && y >= 5 && y < 7) ? clWhite : clBlack;
                                 }}.Build();
  Scenario s = Loaded(std::move(strip), StripForm::Mask, Make24(60, 300, LandscapeColour));
  Convert(s);
  const TBitmap& out = StripOf(s);
  EXPECT_EQ(out.PixelFormat(), pf24bit);
  for (int y = 0; y < h - 2; ++y)
    for (int x = 0; x < w - 5; ++x) {
      const bool hole = x >= 10 && x < 13 && y >= 5 && y < 7;
      ASSERT_EQ(ColourAt(out, x, y), hole ? clAqua : LandscapeColour(x, 235 + y)) << x << "," << y;
    }
  EXPECT_EQ(ColourAt(out, w - 5, 0), clAqua);  // the marker holds the key colour
  EXPECT_EQ(ColourAt(out, w - 5, 1), clGray);  // the rest of the marker column stays
  EXPECT_EQ(ColourAt(out, 3, h - 1), clGray);  // and so do the bottom rows
  EXPECT_EQ(ColourAt(out, w - 1, 4), clWhite);  // and the code
}

TEST(MaskToKeyed, follows_the_pixel_formula_of_the_worked_examples) {
  // Mask row 000000 FFFFFF 000000 FFFFFF 808080 over landscape 123456 654321 FFFFFF 00FF00 123456.
  const TColor mask[] = {0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF, 0x808080};
  const TColor land[] = {0x123456, 0x654321, 0xFFFFFF, 0x00FF00, 0x123456};
  TBitmap strip = fixture::Strip{10, 3, clBlack, {0, 0, 0, 0}, [&](int x, int) { return mask[x]; }}.Build();
  Scenario s = Loaded(std::move(strip), StripForm::Mask, Make24(5, 1, [&](int x, int) { return land[x]; }));
  Convert(s);
  const TColor expected[] = {0x123456, 0xFFFF00, 0xFFFFFF, 0xFFFF00, 0x92B4D6};
  for (int x = 0; x < 5; ++x) EXPECT_EQ(ColourAt(StripOf(s), x, 0), expected[x]) << x;
}

TEST(MaskToKeyed, chooses_the_first_key_candidate_absent_from_the_landscape_pixels) {
  struct Case {
    std::vector<TColor> landscape;
    TColor key;
  } cases[] = {
      {{0x123456}, clAqua},
      {{clAqua, clGreen}, clFuchsia},
      {{clAqua, clFuchsia}, clGreen},
      {{clAqua, clFuchsia, clGreen, 0x4000FF}, 0x4000FF},  // the fallback is taken untested
  };
  for (const Case& c : cases) {
    const int n = int(c.landscape.size());
    TBitmap strip = fixture::Strip{n + 5, 3, clBlack, {0, 0, 0, 0}, [](int, int) { return clBlack; }}.Build();
    Scenario s = Loaded(std::move(strip), StripForm::Mask, Make24(n, 1, [&](int x, int) { return c.landscape[x]; }));
    Convert(s);
    EXPECT_EQ(ColourAt(StripOf(s), n, 0), c.key) << n;
  }
  // Candidates under the mask's white pixels are not landscape pixels of the strip.
  TBitmap strip = fixture::Strip{6, 3, clBlack, {0, 0, 0, 0}, [](int, int) { return clWhite; }}.Build();
  Scenario s = Loaded(std::move(strip), StripForm::Mask, Make24(1, 1, [](int, int) { return clAqua; }));
  Convert(s);
  EXPECT_EQ(ColourAt(StripOf(s), 1, 0), clAqua);
}

TEST(MaskToKeyed, ends_in_the_landscape_pixel_format) {
  for (TPixelFormat pf : {pf24bit, pf8bit, pf4bit, pf1bit, pfDevice, pf32bit, pf16bit}) {
    TBitmap landscape = Make24(20, 10, LandscapeColour);
    landscape.SetPixelFormat(pf);
    TBitmap strip = fixture::Strip{12, 4, clBlack, {0, 0, 0, 0}, [](int x, int) { return x % 2 ? clWhite : clBlack; }}
                        .Build();
    Scenario s = Loaded(std::move(strip), StripForm::Mask, std::move(landscape));
    Convert(s);
    EXPECT_EQ(StripOf(s).PixelFormat(), pf) << pf;
  }
}

TEST(MaskToKeyed, a_custom_landscape_format_fails_after_content_and_marker) {
  TBitmap landscape;
  landscape.Reset(10, 3, pfCustom, 32);
  landscape.SetMasks({0x3FF00000, 0x000FFC00, 0x000003FF});
  TBitmap strip = fixture::Strip{10, 3, clBlack, {0, 0, 0, 0}, [](int, int) { return clWhite; }}.Build();
  Scenario s = Loaded(std::move(strip), StripForm::Mask, std::move(landscape));
  EXPECT_EQ(test_support::ErrorOf<EInvalidGraphic>([&] { Convert(s); }), "Ungültiges Pixel-Format");
  EXPECT_EQ(StripOf(s).PixelFormat(), pf24bit);
  EXPECT_EQ(ColourAt(StripOf(s), 0, 0), clAqua);
  EXPECT_EQ(ColourAt(StripOf(s), 5, 0), clAqua);
}

TEST(MaskToKeyed, without_a_landscape_picture_draws_over_white_of_the_image_size) {
  TBitmap strip = fixture::Strip{8, 3, clBlack, {0, 0, 0, 0}, [](int x, int) { return x == 0 ? clBlack : clWhite; }}
                      .Build();
  Scenario s = Loaded(std::move(strip), StripForm::Mask, TBitmap());
  s.EmptyLandscapeWidth = 697;  // the size a window gives: its landscape image before any load
  s.EmptyLandscapeHeight = 405;
  Convert(s);
  EXPECT_EQ(ColourAt(StripOf(s), 0, 0), clWhite);
  EXPECT_EQ(ColourAt(StripOf(s), 1, 0), clAqua);
  EXPECT_EQ(StripOf(s).PixelFormat(), pfDevice);
  EXPECT_EQ(s.Landscape.Bitmap().Width(), 697);
  EXPECT_EQ(s.Landscape.Bitmap().Height(), 405);
}

TEST(MaskToKeyed, a_landscape_that_holds_no_bitmap_cannot_be_drawn_on) {
  TBitmap strip = fixture::Strip{8, 3, clBlack, {0, 0, 0, 0}, [](int, int) { return clWhite; }}.Build();
  Scenario s = Loaded(std::move(strip), StripForm::Mask, TBitmap());
  s.Landscape.SetGraphic(std::make_unique<TUnconvertibleGraphic>("TIcon"));
  EXPECT_EQ(test_support::ErrorOf<EInvalidOperation>([&] { Convert(s); }),
            "Ein Bild kann nur geändert werden, wenn es ein Bitmap enthält");
}

TEST(MaskToKeyed, landscape_pixels_outside_the_landscape_leave_the_inverted_mask) {
  // Offset 10 in a landscape of 5 rows: no landscape pixel lies under the strip.
  TBitmap strip = fixture::Strip{8, 4, clBlack, {0, 0, 1, 0}, [](int x, int) { return x == 0 ? clBlack : clWhite; }}
                      .Build();
  Scenario s = Loaded(std::move(strip), StripForm::Mask, Make24(8, 5, LandscapeColour));
  Convert(s);
  EXPECT_EQ(ColourAt(StripOf(s), 0, 0), clWhite);
  EXPECT_EQ(ColourAt(StripOf(s), 1, 0), clAqua);
}

TEST(KeyedToMask, makes_white_where_the_key_was_and_black_elsewhere) {
  // Content row FF00FF 336699 000000 FFFFFF FF00FF with the key colour FF00FF.
  const TColor row[] = {0xFF00FF, 0x336699, 0x000000, 0xFFFFFF, 0xFF00FF};
  TBitmap strip = fixture::Strip{10, 3, clFuchsia, {0, 0, 0, 0}, [&](int x, int) { return row[x]; }}.Build();
  Scenario s = Loaded(std::move(strip), StripForm::Keyed, TBitmap());
  Convert(s);
  const TBitmap& out = StripOf(s);
  const TColor expected[] = {clWhite, clBlack, clBlack, clBlack, clWhite};
  for (int x = 0; x < 5; ++x) EXPECT_EQ(ColourAt(out, x, 0), expected[x]) << x;
  EXPECT_EQ(ColourAt(out, 5, 0), clBlack);  // the marker says mask form
  EXPECT_EQ(out.PixelFormat(), pf4bit);
  ASSERT_EQ(out.Palette().size(), 16u);
  EXPECT_EQ(ColorOf(out.Palette()[0]), clBlack);
  EXPECT_EQ(ColorOf(out.Palette()[7]), clGray);
  EXPECT_EQ(ColorOf(out.Palette()[8]), clSilver);
  EXPECT_EQ(ColorOf(out.Palette()[15]), clWhite);
  // The scratch images hold the strip as it was and the black-where-key copy.
  EXPECT_EQ(ColourAt(s.StripAsItWas.Bitmap(), 1, 0), 0x336699u);
  EXPECT_EQ(ColourAt(s.Replacements.Bitmap(), 0, 0), clBlack);
  EXPECT_EQ(ColourAt(s.Replacements.Bitmap(), 1, 0), 0x336699u);
}

TEST(KeyedToMask, turns_yellow_white_in_marker_and_code_columns_only) {
  TBitmap strip = Make24(8, 3, [](int x, int y) { return (x == 3 && y == 0) ? clRed : clYellow; });
  Scenario s = Loaded(std::move(strip), StripForm::Keyed, TBitmap());
  Convert(s);
  const TBitmap& out = StripOf(s);
  // Content (columns 0-2, row 0): key red; the yellow pixels are not the key, so black.
  EXPECT_EQ(ColourAt(out, 0, 0), clBlack);
  EXPECT_EQ(ColourAt(out, 3, 0), clBlack);   // marker
  EXPECT_EQ(ColourAt(out, 3, 2), clWhite);   // yellow in the marker column
  EXPECT_EQ(ColourAt(out, 7, 1), clWhite);   // yellow in a code column
  EXPECT_EQ(ColourAt(out, 0, 2), clYellow);  // bottom rows are not rewritten
}

TEST(KeyedToMask, white_and_black_key_colours_and_a_key_that_does_not_occur) {
  struct Case {
    TColor key;
    TColor content[3];
    TColor mask[3];
  } cases[] = {
      {clWhite, {clWhite, 0x123456, clBlack}, {clWhite, clBlack, clBlack}},
      {clBlack, {clWhite, 0x123456, clBlack}, {clBlack, clBlack, clWhite}},  // a second press inverts
      {0x010203, {clWhite, 0x123456, clBlack}, {clBlack, clBlack, clBlack}},
  };
  for (const Case& c : cases) {
    TBitmap strip = fixture::Strip{8, 3, c.key, {0, 0, 0, 0}, [&](int x, int) { return c.content[x]; }}.Build();
    Scenario s = Loaded(std::move(strip), StripForm::Keyed, TBitmap());
    Convert(s);
    for (int x = 0; x < 3; ++x) EXPECT_EQ(ColourAt(StripOf(s), x, 0), c.mask[x]) << c.key << " x=" << x;
  }
}

TEST(Conversion, strips_too_small_for_a_content_area_change_no_content) {
  // 4 wide: no marker, every column is a code column or left of the strip.
  TBitmap narrow = Make24(4, 3, [](int x, int) { return x == 0 ? clYellow : 0x123456; });
  Scenario keyed = Loaded(std::move(narrow), StripForm::Keyed, TBitmap());
  Convert(keyed);
  EXPECT_EQ(ColourAt(StripOf(keyed), 0, 0), clWhite);  // yellow turns white in every column
  EXPECT_EQ(StripOf(keyed).PixelFormat(), pf4bit);

  TBitmap low = Make24(9, 1, [](int, int) { return clBlack; });
  Scenario mask = Loaded(std::move(low), StripForm::Mask, Make24(9, 9, LandscapeColour));
  Convert(mask);
  EXPECT_EQ(ColourAt(StripOf(mask), 0, 0), clBlack);  // no content area: untouched
  EXPECT_EQ(ColourAt(StripOf(mask), 4, 0), clAqua);   // the marker still takes the key
  EXPECT_EQ(StripOf(mask).PixelFormat(), pf24bit);
}

TEST(Conversion, with_nothing_loaded_changes_nothing_and_raises_nothing) {
  Scenario s;
  EXPECT_NO_THROW(Convert(s));
  EXPECT_TRUE(s.Strip.Bitmap().Empty());
  EXPECT_TRUE(s.Replacements.Bitmap().Empty());
  EXPECT_TRUE(s.StripAsItWas.Bitmap().Empty());
}

TEST(Conversion, a_keyed_strip_converted_twice_loses_the_match_of_its_first_key) {
  TBitmap strip = fixture::Strip{8, 3, clBlack, {0, 0, 0, 0}, [](int x, int) { return x == 1 ? clWhite : clBlack; }}
                      .Build();
  Scenario s =
      Loaded(std::move(strip), StripForm::Mask, Make24(3, 1, [](int x, int) { return x == 2 ? clWhite : 0x204060; }));
  Convert(s);
  EXPECT_EQ(ColourAt(StripOf(s), 1, 0), clAqua);
  Convert(s);
  // The aqua pixel becomes aqua OR (landscape AND NOT aqua): aqua with the landscape's red.
  EXPECT_EQ(ColourAt(StripOf(s), 1, 0), 0xFFFF60u);
  EXPECT_EQ(ColourAt(StripOf(s), 0, 0), 0x204060u);  // landscape pixels stay
}
