#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "errors/errors.h"
#include "graphics/model/bitmap.h"
#include "graphics/model/palette.h"
#include "support/error_of.h"
#include "support/limit_guards.h"
#include "support/pixel_fixture.h"

using pixfix::ColourAt;
using pixfix::Rows24;
using pixfix::Stored24;
using pixfix::StoredRow24;

namespace {

// Written out here, not taken from the code under test.
const TBitFields k565{0xF800, 0x07E0, 0x001F};
const TBitFields k444{0x0F00, 0x00F0, 0x000F};

// A w x h bitmap of the given layout with every stored byte set to fill.
TBitmap Blank(int w, int h, TPixelFormat format, int bits, TBitFields masks = {},
              std::vector<TRGBQuad> palette = {}, uint8_t fill = 0) {
  TBitmap b;
  b.Reset(w, h, format, bits);
  b.SetMasks(masks);
  b.SetPalette(std::move(palette));
  for (int y = 0; y < h; ++y) std::memset(b.ScanLine(y), fill, b.Stride());
  return b;
}

std::vector<uint8_t> Bytes(const TBitmap& b, int y, size_t n) {
  return std::vector<uint8_t>(b.ScanLine(y), b.ScanLine(y) + n);
}

void WritePixel(TBitmap& b, int x, int y, TColor c) {
  const uint8_t bgr[3] = {BlueOf(c), GreenOf(c), RedOf(c)};
  b.WriteRow24(y, x, 1, bgr);
}

// Stored palette index of pixel x in row y of a 4-bit bitmap, leftmost pixel in the high nibble.
unsigned Nibble(const TBitmap& b, int x, int y) { return (b.ScanLine(y)[x / 2] >> (x % 2 ? 0 : 4)) & 0xF; }

// A 24-bit bitmap of one row of the given colours.
TBitmap Row24(const std::vector<TColor>& colours) {
  TBitmap b = pixfix::Filled24(int(colours.size()), 1, clBlack);
  for (size_t x = 0; x < colours.size(); ++x) {
    uint8_t* p = b.ScanLine(0) + x * 3;
    p[0] = BlueOf(colours[x]), p[1] = GreenOf(colours[x]), p[2] = RedOf(colours[x]);
  }
  return b;
}

using support::MaxBitmapBytesGuard;

}  // namespace

// ---- Row reading and writing --------------------------------------------------------

TEST(PixelRows, each_format_stores_a_colour_in_its_file_layout) {
  struct Case {
    const char* name;
    TPixelFormat format;
    int bits;
    TBitFields masks;
    std::vector<TRGBQuad> palette;
    TColor written;
    std::vector<uint8_t> stored;
    TColor readBack;
  } cases[] = {
      {"24 bits: blue, green, red", pf24bit, 24, {}, {}, 0x123456, {0x12, 0x34, 0x56}, 0x123456},
      {"32 bits: fourth byte 0", pf32bit, 32, {}, {}, 0x123456, {0x12, 0x34, 0x56, 0x00}, 0x123456},
      {"device: as 32 bits", pfDevice, 32, {}, {}, 0x123456, {0x12, 0x34, 0x56, 0x00}, 0x123456},
      // red 0xFF -> 31, green 0x80 -> 16, blue 0x08 -> 1: 0 11111 10000 00001, low byte first
      {"15 bits", pf15bit, 16, {}, {}, 0x0880FF, {0x01, 0x7E}, 0x0884FF},
      // green 0x80 -> 6 bits 32: 11111 100000 00001
      {"16 bits 5-6-5", pf16bit, 16, k565, {}, 0x0880FF, {0x01, 0xFC}, 0x0882FF},
      {"custom 16 bits 4-4-4", pfCustom, 16, k444, {}, 0x0880FF, {0x80, 0x0F}, 0x0088FF},
      // 10-bit channels: 0xFF -> 0x3FF, 0x80 -> 0x202, 0x08 -> 0x020; reading keeps the top 8 bits
      {"custom 32 bits 10-10-10", pfCustom, 32, {0x3FF00000, 0x000FFC00, 0x000003FF}, {}, 0x0880FF,
       {0x20, 0x08, 0xF8, 0x3F}, 0x0880FF},
      {"custom without blue mask", pfCustom, 32, {0x00FF0000, 0x0000FF00, 0}, {}, 0x123456,
       {0x00, 0x34, 0x56, 0x00}, 0x003456},
      {"8 bits: palette index", pf8bit, 8, {}, StandardPalette16(), clAqua, {14}, clAqua},
      {"4 bits: high nibble first", pf4bit, 4, {}, StandardPalette16(), clYellow, {0xB0}, clYellow},
      {"1 bit: high bit first", pf1bit, 1, {}, {QuadOf(clBlack), QuadOf(clWhite)}, clWhite, {0x80}, clWhite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap b = Blank(1, 1, c.format, c.bits, c.masks, c.palette, 0);
    if (c.bits == 32) std::memset(b.ScanLine(0), 0xFF, 4);  // the unused byte must be cleared
    WritePixel(b, 0, 0, c.written);
    EXPECT_EQ(Bytes(b, 0, c.stored.size()), c.stored);
    EXPECT_EQ(ColourAt(b, 0, 0), c.readBack);
  }
}

TEST(PixelRows, sub_byte_pixels_leave_their_neighbours_alone) {
  // 1 bit, pixels 3 to 8 of a 10-pixel row: white, black, white, white, black, white.
  const std::vector<TRGBQuad> bw = {QuadOf(clBlack), QuadOf(clWhite)};
  const uint8_t pattern[] = {255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255, 255, 255};
  TBitmap zeros = Blank(10, 1, pf1bit, 1, {}, bw, 0x00);
  zeros.WriteRow24(0, 3, 6, pattern);
  EXPECT_EQ(Bytes(zeros, 0, 2), (std::vector<uint8_t>{0x16, 0x80}));  // 000 10110 | 1 0000000
  const uint8_t black[18] = {};
  TBitmap ones = Blank(10, 1, pf1bit, 1, {}, bw, 0xFF);
  ones.WriteRow24(0, 3, 6, black);
  EXPECT_EQ(Bytes(ones, 0, 2), (std::vector<uint8_t>{0xE0, 0x7F}));

  // 4 bits, pixels 1 to 3 of 5: red (9), lime (10), blue (12); the padding nibble stays.
  TBitmap nibbles = Blank(5, 1, pf4bit, 4, {}, StandardPalette16(), 0xFF);
  const uint8_t colours[] = {0, 0, 255, 0, 255, 0, 255, 0, 0};
  nibbles.WriteRow24(0, 1, 3, colours);
  EXPECT_EQ(Bytes(nibbles, 0, 3), (std::vector<uint8_t>{0xF9, 0xAC, 0xFF}));
  uint8_t back[9];
  nibbles.ReadRow24(0, 1, 3, back);
  EXPECT_EQ(std::vector<uint8_t>(back, back + 9), std::vector<uint8_t>(colours, colours + 9));
}

TEST(PixelRows, channels_are_widened_by_bit_replication) {
  struct Case {
    TPixelFormat format;
    TBitFields masks;
    uint16_t stored;
    TColor expected;
  } cases[] = {
      {pf16bit, k565, 0xFFFF, clWhite},
      {pf16bit, k565, 0xFFE0, clYellow},
      {pf16bit, k565, 0x0000, clBlack},
      {pf16bit, k565, 0x8410, 0x848284},  // 5-bit 16 gives 0x84, 6-bit 32 gives 0x82
      {pf15bit, {}, 0x7FFF, clWhite},
      {pf15bit, {}, 0x7FE0, clYellow},
      {pf15bit, {}, 0x4210, 0x848484},
      {pf15bit, k565, 0x7FFF, clWhite},  // 15 bits ignore any masks the bitmap carries
      {pfCustom, {0x8000, 0x0003, 0x0000}, 0x8002, RGB(255, 0xAA, 0)},  // 1 bit and 2 bits; no blue
      {pfCustom, {0, 0, 0}, 0xFFFF, clBlack},
  };
  for (const Case& c : cases) {
    TBitmap b = Blank(1, 1, c.format, 16, c.masks);
    b.ScanLine(0)[0] = uint8_t(c.stored);
    b.ScanLine(0)[1] = uint8_t(c.stored >> 8);
    EXPECT_EQ(ColourAt(b, 0, 0), c.expected) << std::hex << c.stored;
  }
}

TEST(PixelRows, indices_past_the_palette_read_black) {
  TBitmap b = Blank(4, 1, pf8bit, 8, {}, {QuadOf(clRed), QuadOf(clWhite)});
  const uint8_t indices[] = {0, 1, 2, 255};
  std::memcpy(b.ScanLine(0), indices, 4);
  EXPECT_EQ(pixfix::RowColours(b, 0), (std::vector<TColor>{clRed, clWhite, clBlack, clBlack}));
  TBitmap noPalette = Blank(2, 1, pf4bit, 4, {}, {}, 0x5A);
  EXPECT_EQ(pixfix::RowColours(noPalette, 0), (std::vector<TColor>{clBlack, clBlack}));
}

// ---- Changing the pixel format --------------------------------------------------------

TEST(PixelFormat, colours_the_format_holds_survive_a_round_trip) {
  std::vector<TColor> halftone;
  for (const TRGBQuad& q : HalftonePalette()) halftone.push_back(ColorOf(q));
  std::vector<TColor> standard;
  for (const TRGBQuad& q : StandardPalette16()) standard.push_back(ColorOf(q));
  // Channels that 5 (or 6) bits hold exactly are the replicated ones: 0x84 = 10000 100.
  const std::vector<TColor> fiveBit = {clWhite, clBlack, clYellow, clAqua, 0x848484, 0x08C6FF, 0x423100};
  const std::vector<TColor> sixBitGreen = {clWhite, clBlack, clYellow, 0x848284, 0x0004FF};
  const std::vector<TColor> any = {0x123456, 0xFEDCBA, 0x010203, clWhite, clBlack, 0x4000FF};
  const std::vector<TColor> blackWhite = {clBlack, clWhite, clWhite, clBlack};

  struct Case {
    TPixelFormat format;
    int bits;
    const std::vector<TColor>* colours;
  } cases[] = {
      {pf1bit, 1, &blackWhite},
      {pf4bit, 4, &standard},
      {pf8bit, 8, &halftone},
      {pf15bit, 16, &fiveBit},
      {pf16bit, 16, &sixBitGreen},
      {pf32bit, 32, &any},
      {pfDevice, 32, &any},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.format));
    TBitmap b = Row24(*c.colours);
    b.SetPixelFormat(c.format);
    EXPECT_EQ(b.PixelFormat(), c.format);
    EXPECT_EQ(b.BitCount(), c.bits);
    b.SetPixelFormat(pf24bit);
    EXPECT_EQ(b.BitCount(), 24);
    EXPECT_EQ(StoredRow24(b, 0), *c.colours);
  }
}

TEST(PixelFormat, four_bits_use_the_standard_palette_and_its_nearest_colours) {
  std::vector<TColor> colours;
  for (const TRGBQuad& q : StandardPalette16()) colours.push_back(ColorOf(q));
  colours.push_back(0x7F0000);  // blue 0x7F: navy, index 4
  colours.push_back(0x0000F0);  // red 0xF0: red, index 9
  colours.push_back(0xB0B0B0);  // silver, index 8
  TBitmap b = Row24(colours);
  b.SetPalette({QuadOf(0x123456)});  // a palette of its own is replaced
  b.SetPixelFormat(pf4bit);
  EXPECT_EQ(b.Palette(), StandardPalette16());
  for (unsigned x = 0; x < 16; ++x) EXPECT_EQ(Nibble(b, int(x), 0), x);
  EXPECT_EQ(Nibble(b, 16, 0), 4u);
  EXPECT_EQ(Nibble(b, 17, 0), 9u);
  EXPECT_EQ(Nibble(b, 18, 0), 8u);
}

TEST(PixelFormat, eight_bits_use_the_halftone_palette_and_its_nearest_colours) {
  // (red 0x34, green 0x65, blue 0x98) is next to the cube colour (0x33, 0x66, 0x99), index
  // 36 + 12 + 3; grey 0x0A0A0A next to the first grey of the ramp (0x08), index 224.
  TBitmap b = Row24({RGB(0x34, 0x65, 0x98), 0x0A0A0A, 0x4000FF});
  b.SetPixelFormat(pf8bit);
  EXPECT_EQ(b.Palette(), HalftonePalette());
  EXPECT_EQ(b.ScanLine(0)[0], 51);
  EXPECT_EQ(b.ScanLine(0)[1], 224);
  // The fallback key colour is not in the palette; it becomes red 0xFF, green 0, blue 0x33.
  EXPECT_EQ(ColorOf(b.Palette()[b.ScanLine(0)[2]]), RGB(0xFF, 0x00, 0x33));
}

TEST(PixelFormat, one_bit_keeps_a_two_colour_palette_else_takes_black_and_white) {
  TBitmap twoColours = Blank(3, 1, pf1bit, 1, {}, {QuadOf(clNavy), QuadOf(clYellow)});
  twoColours.SetPixelFormat(pf24bit);
  EXPECT_EQ(twoColours.Palette(), (std::vector<TRGBQuad>{QuadOf(clNavy), QuadOf(clYellow)}));
  const uint8_t nearYellow[3] = {0x10, 0xF0, 0xF0};
  twoColours.WriteRow24(0, 1, 1, nearYellow);
  twoColours.SetPixelFormat(pf1bit);
  EXPECT_EQ(twoColours.Palette(), (std::vector<TRGBQuad>{QuadOf(clNavy), QuadOf(clYellow)}));
  EXPECT_EQ(twoColours.ScanLine(0)[0] & 0xE0, 0x40);  // navy, yellow, navy

  // 0x808080 lies nearer white (3 x 127²) than black (3 x 128²).
  TBitmap grey = Row24({0x808080, 0x7F7F7F});
  grey.SetPalette(StandardPalette16());
  grey.SetPixelFormat(pf1bit);
  EXPECT_EQ(grey.Palette(), (std::vector<TRGBQuad>{QuadOf(clBlack), QuadOf(clWhite)}));
  EXPECT_EQ(grey.ScanLine(0)[0] & 0xC0, 0x80);
}

TEST(PixelFormat, deeper_formats_keep_the_palette_attached) {
  // Colours that 15 and 16 bits hold exactly.
  const std::vector<TRGBQuad> fromFile = {QuadOf(clBlack), QuadOf(0x00FF84)};
  struct Case {
    TPixelFormat format;
    TBitFields masks;
  } cases[] = {{pf15bit, {}}, {pf16bit, k565}, {pf32bit, {}}, {pfDevice, {}}, {pf24bit, {}}};
  for (const Case& c : cases) {
    TBitmap b = Blank(9, 2, pf1bit, 1, {}, fromFile, 0xA5);
    b.SetPixelFormat(pf24bit);
    b.SetPixelFormat(c.format);
    EXPECT_EQ(b.Palette(), fromFile) << int(c.format);
    EXPECT_EQ(b.Masks(), c.masks) << int(c.format);
    EXPECT_EQ(ColourAt(b, 0, 1), 0x00FF84);  // 0xA5: bit 7 set
    EXPECT_EQ(ColourAt(b, 1, 1), clBlack);
  }
}

TEST(PixelFormat, custom_masks_convert_and_their_masks_are_dropped) {
  TBitmap b = Blank(2, 1, pfCustom, 16, k444);
  const uint8_t stored[] = {0xF0, 0x0F, 0x5A, 0x03};  // 0x0FF0 and 0x035A
  std::memcpy(b.ScanLine(0), stored, 4);
  b.SetPixelFormat(pf24bit);
  EXPECT_EQ(StoredRow24(b, 0), (std::vector<TColor>{RGB(0xFF, 0xFF, 0x00), RGB(0x33, 0x55, 0xAA)}));
  EXPECT_EQ(b.Masks(), TBitFields{});
}

TEST(PixelFormat, custom_raises_and_leaves_the_bitmap_as_it_was) {
  TBitmap b = Blank(3, 2, pf8bit, 8, {}, {QuadOf(clRed), QuadOf(clBlue)}, 1);
  b.FileInfo().ReadDepth = true;
  b.SetRleFile({1, 2, 3});
  const TBitmap before = b;
  EXPECT_EQ(test_support::ErrorOf<EInvalidGraphic>([&] { b.SetPixelFormat(pfCustom); }), "Ungültiges Pixel-Format");
  EXPECT_EQ(b.PixelFormat(), pf8bit);
  EXPECT_EQ(b.BitCount(), 8);
  EXPECT_EQ(b.Palette(), before.Palette());
  EXPECT_EQ(Bytes(b, 1, b.Stride()), Bytes(before, 1, before.Stride()));
  EXPECT_TRUE(b.FileInfo().ReadDepth);
  EXPECT_EQ(b.RleFile(), before.RleFile());
}

TEST(PixelFormat, setting_the_present_format_changes_nothing) {
  TBitmap b = Blank(3, 1, pf4bit, 4, {}, {QuadOf(clRed)}, 0x12);
  b.FileInfo() = {true, true, true, 3780, 3780, 7, false};
  b.SetRleFile({9, 9});
  b.SetPixelFormat(pf4bit);
  EXPECT_EQ(b.Palette(), (std::vector<TRGBQuad>{QuadOf(clRed)}));
  EXPECT_EQ(b.ScanLine(0)[0], 0x12);
  EXPECT_TRUE(b.FileInfo().ReadDepth);
  EXPECT_EQ(b.FileInfo().ClrImportant, 7u);
  EXPECT_EQ(b.RleFile().size(), 2u);
}

TEST(PixelFormat, a_change_of_depth_forgets_the_file_header_but_not_its_form) {
  TBitmap b = Blank(3, 1, pf8bit, 8, {}, StandardPalette16(), 0);
  b.FileInfo() = {true, true, true, 3780, 2835, 7, false};
  b.SetRleFile({9, 9});
  b.SetPixelFormat(pf4bit);
  const TBitmapFileInfo& info = b.FileInfo();
  EXPECT_TRUE(info.CoreHeader);
  EXPECT_FALSE(info.ReadDepth);
  EXPECT_FALSE(info.TopDown);
  EXPECT_EQ(info.XPelsPerMeter, 0);
  EXPECT_EQ(info.YPelsPerMeter, 0);
  EXPECT_EQ(info.ClrImportant, 0u);
  EXPECT_TRUE(b.RleFile().empty());
}

TEST(PixelFormat, an_empty_bitmap_takes_the_format) {
  TBitmap b;
  b.SetPixelFormat(pf4bit);
  EXPECT_EQ(b.PixelFormat(), pf4bit);
  EXPECT_EQ(b.BitCount(), 4);
  EXPECT_TRUE(b.Empty());
  b.SetSize(2, 1);  // new pixels are palette entry 0, black
  EXPECT_EQ(ColourAt(b, 1, 0), clBlack);
  TBitmap wide;
  wide.SetSize(7, 0);
  wide.SetPixelFormat(pf24bit);
  EXPECT_EQ(wide.PixelFormat(), pf24bit);
  EXPECT_EQ(wide.Width(), 7);
}

TEST(PixelFormat, out_of_memory_raises_and_leaves_the_bitmap_as_it_was) {
  MaxBitmapBytesGuard guard;
  TBitmap b = Blank(1024, 1024, pf1bit, 1, {}, {QuadOf(clBlack), QuadOf(clWhite)}, 0x55);
  TBitmap::SetMaxBitmapBytes(1 << 20);  // 128 KiB at 1 bit, 3 MiB at 24 bits
  EXPECT_THROW(b.SetPixelFormat(pf24bit), EOutOfResources);
  EXPECT_EQ(b.PixelFormat(), pf1bit);
  EXPECT_EQ(b.ScanLine(1023)[127], 0x55);
}

TEST(PixelFormat, rows_longer_than_one_conversion_run_convert_completely) {
  const int w = 9001;  // more than two runs of 4096 pixels
  TBitmap b;
  b.Reset(w, 2, pf24bit, 24);
  const std::vector<TRGBQuad>& halftone = HalftonePalette();
  auto colourOf = [&](int x, int y) { return ColorOf(halftone[(x * 7 + y) % 256]); };
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = b.ScanLine(y) + size_t(x) * 3;
      const TColor c = colourOf(x, y);
      p[0] = BlueOf(c), p[1] = GreenOf(c), p[2] = RedOf(c);
    }
  for (TPixelFormat step : {pf8bit, pfDevice, pf24bit}) b.SetPixelFormat(step);
  for (int y = 0; y < 2; ++y)
    for (int x : {0, 4095, 4096, 4097, 8191, 8192, 9000}) EXPECT_EQ(Stored24(b, x, y), colourOf(x, y)) << x;
}

// A row run outside the bitmap is the caller's fault: asserted in debug builds; a release
// build neither reads nor writes anything.
TEST(PixelRowsDeathTest, a_run_outside_the_bitmap_is_asserted_and_touches_nothing) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    int y, x0, n;
  } runs[] = {{-1, 0, 1}, {2, 0, 1}, {0, -1, 1}, {0, 3, 2}, {1, 0, -1}};
  for (const auto& r : runs) {
    SCOPED_TRACE(testing::Message() << "y " << r.y << ", x0 " << r.x0 << ", n " << r.n);
    TBitmap b = pixfix::Filled24(4, 2, clRed);
    uint8_t bgr[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_DEBUG_DEATH(b.ReadRow24(r.y, r.x0, r.n, bgr), "inside the bitmap");
    EXPECT_EQ(std::vector<uint8_t>(bgr, bgr + 6), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_DEBUG_DEATH(b.WriteRow24(r.y, r.x0, r.n, bgr), "inside the bitmap");
    for (int y = 0; y < 2; ++y) EXPECT_EQ(StoredRow24(b, y), std::vector<TColor>(4, clRed));
  }
}
