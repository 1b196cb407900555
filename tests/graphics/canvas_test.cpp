#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "graphics/bitmap_file/bmp_io.h"
#include "graphics/jpeg/jpeg_image.h"
#include "graphics/model/bitmap.h"
#include "graphics/model/palette.h"
#include "support/bmp_builder.h"
#include "support/jpeg_fixture.h"
#include "support/pixel_fixture.h"
#include "support/temp_folder.h"

using pixfix::ColourAt;
using pixfix::Rows24;
using pixfix::RowColours;
using pixfix::StoredRow24;

namespace {

using Grid = std::vector<std::vector<TColor>>;

Grid StoredGrid(const TBitmap& b) {
  Grid g;
  for (int y = 0; y < b.Height(); ++y) g.push_back(StoredRow24(b, y));
  return g;
}

Grid Colours(const TBitmap& b) {
  Grid g;
  for (int y = 0; y < b.Height(); ++y) g.push_back(RowColours(b, y));
  return g;
}

// A 4 x 3 source whose every pixel tells its position: 0x0000yx.
TBitmap PositionSource() {
  return Rows24({{0x00, 0x01, 0x02, 0x03}, {0x10, 0x11, 0x12, 0x13}, {0x20, 0x21, 0x22, 0x23}});
}

TBitmap In(TBitmap b, TPixelFormat format) {
  b.SetPixelFormat(format);
  return b;
}

constexpr TColor o = 0x555555;  // a destination pixel left as it was

}  // namespace

// ---- Single pixels -------------------------------------------------------------------

TEST(CanvasPixels, positions_outside_read_invalid_and_are_not_written) {
  TBitmap b = pixfix::Filled24(3, 2, o);
  const int outside[][2] = {{-1, 0}, {0, -1}, {3, 0}, {0, 2}, {INT_MIN, 0}, {0, INT_MAX}};
  for (const auto& p : outside) {
    EXPECT_EQ(b.Canvas().Pixels(p[0], p[1]), clInvalid);
    b.Canvas().SetPixels(p[0], p[1], clRed);
  }
  EXPECT_EQ(StoredGrid(b), Grid(2, std::vector<TColor>(3, o)));
}

TEST(CanvasPixels, pixels_pass_as_colours_in_every_format) {
  TBitmap b = pixfix::Filled24(3, 2, o);
  b.Canvas().SetPixels(2, 1, 0x123456);
  EXPECT_EQ(pixfix::Stored24(b, 2, 1), 0x123456u);
  EXPECT_EQ(b.Canvas().Pixels(2, 1), 0x123456u);

  // A palette picture gives the colour an index stands for and stores the nearest entry.
  TBitmap indexed = In(pixfix::Filled24(3, 1, clWhite), pf4bit);
  indexed.Canvas().SetPixels(1, 0, 0x7F0000);
  EXPECT_EQ(indexed.Canvas().Pixels(1, 0), clNavy);
  EXPECT_EQ(indexed.Canvas().Pixels(2, 0), clWhite);
}

// ---- Rectangle copies ---------------------------------------------------------------

TEST(CanvasCopyRect, raster_operations_combine_the_colours_bitwise_in_every_format) {
  const std::vector<TColor> d = {0x123456, 0xFFFFFF, 0x000000, 0x0F0F0F};
  const std::vector<TColor> s = {0xFF00FF, 0x808080, 0x00FFFF, 0xF0F0F0};
  struct Case {
    uint32_t op;
    std::vector<TColor> expected;
  } cases[] = {
      {SRCCOPY, s},
      {DSTINVERT, {0xEDCBA9, 0x000000, 0xFFFFFF, 0xF0F0F0}},
      {SRCAND, {0x120056, 0x808080, 0x000000, 0x000000}},
      {SRCPAINT, {0xFF34FF, 0xFFFFFF, 0x00FFFF, 0xFFFFFF}},
      {SRCINVERT, {0xED34A9, 0x7F7F7F, 0x00FFFF, 0xFFFFFF}},
  };
  // The destination formats that hold every colour, and sources of any format that hold these.
  for (TPixelFormat destFormat : {pf24bit, pf32bit, pfDevice}) {
    for (TPixelFormat sourceFormat : {pf24bit, pfDevice}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.op << " dest " << destFormat << " source " << sourceFormat);
        TBitmap dest = In(Rows24({d}), destFormat);
        TBitmap source = In(Rows24({s}), sourceFormat);
        dest.Canvas().CopyMode = c.op;
        dest.Canvas().CopyRect(Rect(0, 0, 4, 1), source.Canvas(), Rect(0, 0, 4, 1));
        EXPECT_EQ(RowColours(dest, 0), c.expected);
      }
    }
  }
}

TEST(CanvasCopyRect, palette_and_bit_field_sources_enter_as_their_colours) {
  TBitmap oneBit;
  oneBit.Reset(3, 1, pf1bit, 1);
  oneBit.SetPalette({QuadOf(clNavy), QuadOf(0x00FF84)});
  oneBit.ScanLine(0)[0] = 0x40;  // navy, the second colour, navy
  TBitmap sixteen;
  sixteen.Reset(3, 1, pf16bit, 16);
  sixteen.SetMasks({0xF800, 0x07E0, 0x001F});
  const uint8_t stored[] = {0xFF, 0xFF, 0xE0, 0xFF, 0x10, 0x84};  // white, yellow, 0x848284
  std::copy(stored, stored + 6, sixteen.ScanLine(0));

  TBitmap dest = pixfix::Filled24(3, 2, o);
  dest.Canvas().CopyRect(Rect(0, 0, 3, 1), oneBit.Canvas(), Rect(0, 0, 3, 1));
  dest.Canvas().CopyRect(Rect(0, 1, 3, 2), sixteen.Canvas(), Rect(0, 0, 3, 1));
  EXPECT_EQ(StoredGrid(dest), (Grid{{clNavy, 0x00FF84, clNavy}, {clWhite, clYellow, 0x848284}}));
}

TEST(CanvasCopyRect, a_grey_mask_pixel_gives_not_mask_and_landscape_or_mask) {
  // Mask over landscape as the strip conversion draws it: invert the mask, AND the
  // landscape, OR the mask with white replaced by the key colour.
  TBitmap strip = Rows24({{0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF, 0x808080}});
  TBitmap landscape = Rows24({{0x123456, 0x654321, 0xFFFFFF, 0x00FF00, 0x123456}});
  TBitmap pristine, keyed;  // true-colour scratch bitmaps, as the conversion uses them
  pristine.SetSize(5, 1);
  keyed.SetSize(5, 1);
  const TRect all = Rect(0, 0, 5, 1);
  pristine.Canvas().CopyRect(all, strip.Canvas(), all);
  keyed.Canvas().CopyRect(all, strip.Canvas(), all);

  strip.Canvas().CopyMode = DSTINVERT;
  strip.Canvas().CopyRect(all, strip.Canvas(), all);
  EXPECT_EQ(StoredRow24(strip, 0), (std::vector<TColor>{0xFFFFFF, 0x000000, 0xFFFFFF, 0x000000, 0x7F7F7F}));
  strip.Canvas().CopyMode = SRCAND;
  strip.Canvas().CopyRect(all, landscape.Canvas(), all);
  EXPECT_EQ(StoredRow24(strip, 0), (std::vector<TColor>{0x123456, 0x000000, 0xFFFFFF, 0x000000, 0x123456}));
  keyed.Canvas().Brush.Color = clAqua;
  keyed.Canvas().BrushCopy(all, pristine, all, clWhite);
  EXPECT_EQ(RowColours(keyed, 0), (std::vector<TColor>{0x000000, 0xFFFF00, 0x000000, 0xFFFF00, 0x808080}));
  strip.Canvas().CopyMode = SRCPAINT;
  strip.Canvas().CopyRect(all, keyed.Canvas(), all);
  EXPECT_EQ(StoredRow24(strip, 0), (std::vector<TColor>{0x123456, 0xFFFF00, 0xFFFFFF, 0xFFFF00, 0x92B4D6}));
}

TEST(CanvasCopyRect, key_colour_to_mask_by_brush_copies_and_xor) {
  TBitmap strip = Rows24({{0xFF00FF, 0x336699, 0x000000, 0xFFFFFF, 0xFF00FF}});
  TBitmap pristine, scratch;
  pristine.SetSize(5, 1);
  scratch.SetSize(5, 1);
  const TRect all = Rect(0, 0, 5, 1);
  pristine.Canvas().CopyRect(all, strip.Canvas(), all);
  scratch.Canvas().CopyRect(all, strip.Canvas(), all);

  strip.Canvas().Brush.Color = clWhite;
  strip.Canvas().BrushCopy(all, pristine, all, 0xFF00FF);
  EXPECT_EQ(StoredRow24(strip, 0), (std::vector<TColor>{0xFFFFFF, 0x336699, 0x000000, 0xFFFFFF, 0xFFFFFF}));
  scratch.Canvas().Brush.Color = clBlack;
  scratch.Canvas().BrushCopy(all, pristine, all, 0xFF00FF);
  EXPECT_EQ(RowColours(scratch, 0), (std::vector<TColor>{0x000000, 0x336699, 0x000000, 0xFFFFFF, 0x000000}));
  strip.Canvas().CopyMode = SRCINVERT;
  strip.Canvas().CopyRect(all, scratch.Canvas(), all);
  EXPECT_EQ(StoredRow24(strip, 0), (std::vector<TColor>{0xFFFFFF, 0x000000, 0x000000, 0x000000, 0xFFFFFF}));
}

TEST(CanvasBrushCopy, only_pixels_of_exactly_the_colour_take_the_brush) {
  const std::vector<TColor> source = {clWhite, clBlack, 0xFEFFFF, 0x010000, clWhite};
  const TColor brush = 0x4000FF;
  struct Case {
    const char* name;
    TColor colour;
    std::vector<TColor> expected;
  } cases[] = {
      {"white", clWhite, {brush, clBlack, 0xFEFFFF, 0x010000, brush}},
      {"black", clBlack, {clWhite, brush, 0xFEFFFF, 0x010000, clWhite}},
      {"a colour that does not occur", clYellow, source},
      {"the invalid colour matches no pixel", clInvalid, source},
      {"a colour with flag bits matches no pixel", 0x02FFFFFF, source},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (TPixelFormat sourceFormat : {pf24bit, pf32bit}) {
      const TBitmap from = In(Rows24({source}), sourceFormat);
      TBitmap dest = pixfix::Filled24(5, 1, o);
      dest.Canvas().Brush.Color = brush;
      dest.Canvas().BrushCopy(Rect(0, 0, 5, 1), from, Rect(0, 0, 5, 1), c.colour);
      EXPECT_EQ(StoredRow24(dest, 0), c.expected);
    }
  }
}

TEST(CanvasCopyRect, pixels_outside_either_bitmap_are_left_alone) {
  struct Case {
    const char* name;
    TRect dest, source;
    Grid expected;
  } cases[] = {
      {"destination sticks out above and left", Rect(-1, -1, 2, 2), Rect(0, 0, 3, 3),
       {{0x11, 0x12, o, o}, {0x21, 0x22, o, o}, {o, o, o, o}}},
      {"destination sticks out below and right", Rect(2, 1, 6, 4), Rect(0, 0, 4, 3),
       {{o, o, o, o}, {o, o, 0x00, 0x01}, {o, o, 0x10, 0x11}}},
      {"source sticks out below and right", Rect(0, 0, 3, 2), Rect(2, 2, 5, 4),
       {{0x22, 0x23, o, o}, {o, o, o, o}, {o, o, o, o}}},
      {"source sticks out above", Rect(1, 0, 3, 3), Rect(0, -2, 2, 1),
       {{o, o, o, o}, {o, o, o, o}, {o, 0x00, 0x01, o}}},
      {"edges far apart", Rect(INT_MIN, 0, INT_MAX, 1), Rect(INT_MIN, 1, INT_MAX, 2),
       {{0x10, 0x11, 0x12, 0x13}, {o, o, o, o}, {o, o, o, o}}},
      {"entirely outside", Rect(4, 0, 6, 3), Rect(0, 0, 2, 3), Grid(3, std::vector<TColor>(4, o))},
      {"no width", Rect(2, 0, 2, 3), Rect(2, 0, 2, 3), Grid(3, std::vector<TColor>(4, o))},
      {"no height", Rect(0, 2, 4, 2), Rect(0, 2, 4, 2), Grid(3, std::vector<TColor>(4, o))},
      {"edges reversed", Rect(3, 2, 1, 0), Rect(3, 2, 1, 0), Grid(3, std::vector<TColor>(4, o))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap source = PositionSource();
    for (TPixelFormat destFormat : {pf24bit, pfDevice}) {
      TBitmap dest = In(pixfix::Filled24(4, 3, o), destFormat);
      dest.Canvas().CopyRect(c.dest, source.Canvas(), c.source);
      EXPECT_EQ(Colours(dest), c.expected);
      TBitmap brushed = In(pixfix::Filled24(4, 3, o), destFormat);
      brushed.Canvas().BrushCopy(c.dest, source, c.source, clInvalid);
      EXPECT_EQ(Colours(brushed), c.expected);
    }
  }
}

TEST(CanvasCopyRect, a_bitmap_copies_onto_itself_as_if_from_a_copy) {
  // Rows longer than the runs the copy works in, so that run order matters.
  const int w = 9000;
  auto colourOf = [](int x, int y) { return TColor(x * 16 + y); };
  auto make = [&](TPixelFormat format) {
    TBitmap b;
    b.Reset(w, 3, pf24bit, 24);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < w; ++x) {
        const TColor c = colourOf(x, y);
        uint8_t* p = b.ScanLine(y) + size_t(x) * 3;
        p[0] = BlueOf(c), p[1] = GreenOf(c), p[2] = RedOf(c);
      }
    return In(std::move(b), format);
  };
  struct Case {
    const char* name;
    TRect dest, source;
    int dx, dy;  // source offset of every pixel of dest
  } cases[] = {
      {"same place", Rect(0, 0, w, 3), Rect(0, 0, w, 3), 0, 0},
      {"one to the right", Rect(1, 0, w, 3), Rect(0, 0, w - 1, 3), -1, 0},
      {"one to the left", Rect(0, 0, w - 1, 3), Rect(1, 0, w, 3), 1, 0},
      {"one down", Rect(0, 1, w, 3), Rect(0, 0, w, 2), 0, -1},
      {"one up and 5000 right", Rect(5000, 0, w, 2), Rect(0, 1, w - 5000, 3), -5000, 1},
  };
  for (const Case& c : cases) {
    for (TPixelFormat format : {pf24bit, pfDevice}) {
      SCOPED_TRACE(testing::Message() << c.name << " format " << format);
      TBitmap b = make(format);
      b.Canvas().CopyRect(c.dest, b.Canvas(), c.source);
      int wrong = 0;
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < w; ++x) {
          const bool inside = x >= c.dest.Left && x < c.dest.Right && y >= c.dest.Top && y < c.dest.Bottom;
          const TColor expected = inside ? colourOf(x + c.dx, y + c.dy) : colourOf(x, y);
          if (ColourAt(b, x, y) != expected && wrong++ < 3) ADD_FAILURE() << "pixel " << x << "," << y;
        }
      EXPECT_EQ(wrong, 0);
    }
  }
  // Inverting a bitmap onto itself.
  TBitmap b = make(pf24bit);
  b.Canvas().CopyMode = DSTINVERT;
  b.Canvas().CopyRect(Rect(0, 0, w, 3), b.Canvas(), Rect(0, 0, w, 3));
  EXPECT_EQ(ColourAt(b, 8999, 2), ~colourOf(8999, 2) & 0xFFFFFF);
}

TEST(CanvasDrawing, every_drawing_call_marks_the_destination_and_only_it) {
  auto fromFile = [] {
    TBitmap b = pixfix::Filled24(2, 2, o);
    b.FileInfo().ClrImportant = 5;
    b.SetRleFile({1, 2, 3});
    return b;
  };
  auto expectMarked = [](const TBitmap& b) {
    EXPECT_TRUE(b.FileInfo().Drawn);
    EXPECT_EQ(b.FileInfo().ClrImportant, 0u);
    EXPECT_TRUE(b.RleFile().empty());
  };
  TBitmap source = fromFile();
  TBitmap a = fromFile(), b = fromFile(), c = fromFile();
  a.Canvas().CopyRect(Rect(0, 0, 2, 2), source.Canvas(), Rect(0, 0, 2, 2));
  b.Canvas().BrushCopy(Rect(0, 0, 0, 0), source, Rect(0, 0, 0, 0), clWhite);  // even an empty copy
  c.Canvas().SetPixels(1, 1, clRed);
  expectMarked(a);
  expectMarked(b);
  expectMarked(c);
  EXPECT_FALSE(source.FileInfo().Drawn);
  EXPECT_EQ(source.RleFile().size(), 3u);
}

// Loading, decoding and resizing replace a bitmap's picture, not its canvas settings; a copy
// or a move takes the settings along.
TEST(CanvasSettings, stay_when_the_picture_is_replaced_and_go_with_copies) {
  bmptest::BmpFields f;
  f.width = 3;
  f.pixels = bmptest::Rows({std::vector<uint8_t>(9, 0x40)});
  const std::vector<uint8_t> bmp = bmptest::BuildBmp(f);
  const test_support::TempFolder folder("canvas-settings");
  const std::string file = folder.Put("bild.bmp", bmp);
  TJPEGImage jpeg;
  jpeg.LoadFromBytes(jpeg_fixture::EncodeRgb(4, 2, std::vector<uint8_t>(4 * 2 * 3, 0x80)));

  const struct {
    const char* name;
    std::function<TBitmap(TBitmap&)> change;  // gives the bitmap to look at
    int width;                                // its width: the picture did change
  } cases[] = {
      {"bitmap bytes read into it", [&](TBitmap& b) { ReadBitmapBytes(b, bmp); return std::move(b); }, 3},
      {"a bitmap file loaded into it", [&](TBitmap& b) { b.LoadFromFile(file); return std::move(b); }, 3},
      {"a JPEG decoded into it", [&](TBitmap& b) { jpeg.DecodeTo(b); return std::move(b); }, 4},
      {"resized", [](TBitmap& b) { b.SetSize(5, 2); return std::move(b); }, 5},
      {"copied", [](TBitmap& b) { return TBitmap(b); }, 1},
      {"copy-assigned", [](TBitmap& b) { TBitmap other; other = b; return other; }, 1},
      {"move-assigned", [](TBitmap& b) { TBitmap other; other = std::move(b); return other; }, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap b = pixfix::Filled24(1, 1, clRed);
    b.Canvas().CopyMode = SRCAND;
    b.Canvas().Brush.Color = clAqua;
    const TBitmap after = c.change(b);
    EXPECT_EQ(after.Width(), c.width);
    EXPECT_EQ(after.Canvas().CopyMode, uint32_t(SRCAND));
    EXPECT_EQ(after.Canvas().Brush.Color, clAqua);
  }
}
