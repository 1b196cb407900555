// Writing Windows bitmap files, read back field by field with the independent parser.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "graphics/bitmap_file/bmp_io.h"
#include "graphics/model/bitmap.h"
#include "graphics/model/palette.h"
#include "support/bmp_builder.h"
#include "support/bmp_parse.h"
#include "support/temp_folder.h"

namespace {

using bmptest::BmpFields;
using bmptest::BuildBmp;
using bmptest::ParseBmp;
using bmptest::ParsedBmp;
using bmptest::Rows;

TBitmap Blank(int w, int h, TPixelFormat format, int bits) {
  TBitmap b;
  b.Reset(w, h, format, bits);
  return b;
}

std::vector<TRGBQuad> Grays(int n) {
  std::vector<TRGBQuad> p;
  for (int i = 0; i < n; ++i) p.push_back(QuadOf(RGB(uint8_t(i), uint8_t(i), uint8_t(i))));
  return p;
}

TBitmap Read(const std::vector<uint8_t>& file) {
  TBitmap b;
  ReadBitmapBytes(b, file);
  return b;
}

ParsedBmp Written(const TBitmap& b) { return ParseBmp(BitmapFileBytes(b)); }

// ---- The usual cases: colour table size and pixel offset ----

struct TableCase {
  std::string name;
  std::function<TBitmap()> make;
  int bitCount;
  uint32_t clrUsed;
  uint32_t offBits;
};

std::vector<TableCase> TableCases() {
  auto carrying = [](int entries) {
    return [entries] {
      TBitmap b = Blank(3, 2, pf24bit, 24);
      b.SetPalette(Grays(entries));
      return b;
    };
  };
  return {
      {"four_bits_standard_palette",
       [] {
         TBitmap b = Blank(5, 3, pf4bit, 4);
         b.SetPalette(StandardPalette16());
         return b;
       },
       4, 16, 118},
      {"twenty_four_bits_carrying_2", carrying(2), 24, 2, 62},
      {"twenty_four_bits_carrying_16", carrying(16), 24, 16, 118},
      {"twenty_four_bits_carrying_256", carrying(256), 24, 256, 1078},
      {"twenty_four_bits_carrying_300_writes_256", carrying(300), 24, 256, 1078},
      {"twenty_four_bits_no_palette", carrying(0), 24, 0, 54},
      {"one_bit_writes_at_most_2_entries",
       [] {
         TBitmap b = Blank(9, 1, pf1bit, 1);
         b.SetPalette(Grays(4));
         return b;
       },
       1, 2, 62},
      {"eight_bits_short_palette",
       [] {
         TBitmap b = Blank(2, 2, pf8bit, 8);
         b.SetPalette(Grays(3));
         return b;
       },
       8, 3, 66},
      {"device_layout_as_24_bits_with_carried_palette",
       [] {
         TBitmap b = Blank(2, 1, pfDevice, 32);
         b.SetPalette(Grays(2));
         return b;
       },
       24, 2, 62},
  };
}

class WritesTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(WritesTable, entries_and_offset) {
  const TableCase& c = GetParam();
  const TBitmap b = c.make();
  const ParsedBmp p = Written(b);
  EXPECT_EQ(p.info.bitCount, c.bitCount);
  EXPECT_EQ(p.info.clrUsed, c.clrUsed);
  EXPECT_EQ(p.file.offBits, c.offBits);
  const uint64_t imageBytes = p.RowBytes() * uint64_t(b.Height());
  EXPECT_EQ(p.info.sizeImage, imageBytes);
  EXPECT_EQ(p.file.size, c.offBits + imageBytes);
  EXPECT_EQ(p.bytes.size(), p.file.size);
  ASSERT_EQ(p.table.size(), c.clrUsed);
  for (size_t i = 0; i < p.table.size(); ++i) {
    EXPECT_EQ(p.table[i].color, ColorOf(b.Palette()[i])) << "entry " << i;
    EXPECT_EQ(p.table[i].reserved, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Bmp, WritesTable, ::testing::ValuesIn(TableCases()),
                         [](const auto& info) { return info.param.name; });

TEST(BmpWrite, standard_palette_entries_black_first_white_last) {
  TBitmap b = Blank(1, 1, pf4bit, 4);
  b.SetPalette(StandardPalette16());
  const std::vector<uint8_t> file = BitmapFileBytes(b);
  // Entry 0 at byte 54, entry 15 at byte 114: blue, green, red, 0.
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + 54, file.begin() + 58), (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + 114, file.begin() + 118),
            (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0}));
}

// ---- Header fields and rows ----

TEST(BmpWrite, twenty_four_bit_headers_rows_bottom_up_and_zero_padding) {
  TBitmap b = Blank(3, 2, pf24bit, 24);
  const TColor colours[2][3] = {{clRed, clLime, clBlue}, {clWhite, RGB(1, 2, 3), clYellow}};
  for (int y = 0; y < 2; ++y) {
    uint8_t* row = b.ScanLine(y);
    for (int x = 0; x < 3; ++x) {
      row[3 * x] = BlueOf(colours[y][x]), row[3 * x + 1] = GreenOf(colours[y][x]), row[3 * x + 2] = RedOf(colours[y][x]);
    }
    std::fill(row + 9, row + 12, 0xAA);  // stale padding in storage
  }
  const ParsedBmp p = Written(b);
  EXPECT_EQ(p.file.type, "BM");
  EXPECT_EQ(p.file.size, 54u + 2 * 12);
  EXPECT_EQ(p.file.reserved1, 0);
  EXPECT_EQ(p.file.reserved2, 0);
  EXPECT_EQ(p.file.offBits, 54u);
  EXPECT_FALSE(p.info.core);
  EXPECT_EQ(p.info.size, 40u);
  EXPECT_EQ(p.info.width, 3);
  EXPECT_EQ(p.info.height, 2);
  EXPECT_EQ(p.info.planes, 1);
  EXPECT_EQ(p.info.bitCount, 24);
  EXPECT_EQ(p.info.compression, 0u);
  EXPECT_EQ(p.info.sizeImage, 24u);
  EXPECT_EQ(p.info.xPelsPerMeter, 0);
  EXPECT_EQ(p.info.yPelsPerMeter, 0);
  EXPECT_EQ(p.info.clrUsed, 0u);
  EXPECT_EQ(p.info.clrImportant, 0u);
  EXPECT_FALSE(p.masks.present);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(p.Pixel(x, y), colours[y][x]) << x << "," << y;
  // The first stored row is the bottom one; every row ends in zero padding.
  EXPECT_EQ(p.bytes[54 + 2], 0xFF) << "bottom-left pixel white first";
  for (int y = 0; y < 2; ++y)
    EXPECT_EQ(std::vector<uint8_t>(p.Row(y).begin() + 9, p.Row(y).end()), (std::vector<uint8_t>{0, 0, 0}));
}

struct FieldsCase {
  std::string name;
  TPixelFormat format;
  int bits;
  TBitFields masks;      // set on the bitmap
  uint16_t pixel;        // first two bytes of pixel (0, 0), little-endian
  uint32_t compression;  // written
  TBitFields written;    // masks written (compression 3 only)
};

TEST(BmpWrite, bit_field_formats_and_their_masks) {
  const std::vector<FieldsCase> cases = {
      {"pf16bit", pf16bit, 16, {0xF800, 0x07E0, 0x001F}, 0xFFE0, 3, {0xF800, 0x07E0, 0x001F}},
      {"pf16bit_zero_masks", pf16bit, 16, {}, 0xFFE0, 3, {0xF800, 0x07E0, 0x001F}},
      {"custom_16_444", pfCustom, 16, {0x0F00, 0x00F0, 0x000F}, 0x0FF0, 3, {0x0F00, 0x00F0, 0x000F}},
      {"custom_32_zero_masks", pfCustom, 32, {}, 0xFF00, 3, {0x00FF0000, 0x0000FF00, 0x000000FF}},
      {"pf15bit_uncompressed", pf15bit, 16, {0x7C00, 0x03E0, 0x001F}, 0x7FE0, 0, {}},
      {"pf32bit_uncompressed", pf32bit, 32, {}, 0xFF00, 0, {}},
  };
  for (const FieldsCase& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap b = Blank(1, 1, c.format, c.bits);
    b.SetMasks(c.masks);
    b.ScanLine(0)[0] = uint8_t(c.pixel);
    b.ScanLine(0)[1] = uint8_t(c.pixel >> 8);
    const ParsedBmp p = Written(b);
    EXPECT_EQ(p.info.bitCount, c.bits);
    EXPECT_EQ(p.info.compression, c.compression);
    EXPECT_EQ(p.masks.present, c.compression == 3);
    EXPECT_EQ(p.file.offBits, c.compression == 3 ? 66u : 54u);
    if (c.compression == 3) {
      EXPECT_EQ(p.masks.red, c.written.Red);
      EXPECT_EQ(p.masks.green, c.written.Green);
      EXPECT_EQ(p.masks.blue, c.written.Blue);
    }
    // 16 bits: red and green full, yellow; 32 bits: the green byte full, lime.
    const TColor expected = c.bits == 32 ? clLime : clYellow;
    EXPECT_EQ(p.Pixel(0, 0), expected);
  }
}

TEST(BmpWrite, file_details_carried_only_at_read_depth_and_undrawn) {
  BmpFields f;
  f.height = -1, f.xPelsPerMeter = 2835, f.yPelsPerMeter = 1417, f.clrImportant = 5;
  f.pixels = Rows({{1, 2, 3}});
  TBitmap b = Read(BuildBmp(f));

  ParsedBmp p = Written(b);
  EXPECT_EQ(p.info.height, 1) << "always bottom-up";
  EXPECT_EQ(p.info.xPelsPerMeter, 2835);
  EXPECT_EQ(p.info.yPelsPerMeter, 1417);
  EXPECT_EQ(p.info.clrImportant, 5u);

  b.FileInfo().Drawn = true;
  p = Written(b);
  EXPECT_EQ(p.info.xPelsPerMeter, 2835);
  EXPECT_EQ(p.info.clrImportant, 0u);

  b.FileInfo().Drawn = false;
  b.FileInfo().ReadDepth = false;
  p = Written(b);
  EXPECT_EQ(p.info.xPelsPerMeter, 0);
  EXPECT_EQ(p.info.yPelsPerMeter, 0);
  EXPECT_EQ(p.info.clrImportant, 0u);
}

// ---- Round trips ----

struct RoundTripCase {
  std::string name;
  BmpFields file;
  bool sameBytes;  // already in the form the writer produces
};

std::vector<RoundTripCase> RoundTripCases() {
  std::vector<RoundTripCase> cases;
  BmpFields f;
  f = {};
  f.width = 10, f.height = 2, f.bitCount = 1, f.clrUsed = 2, f.sizeImage = 8, f.table = {clRed, clBlue};
  f.pixels = Rows({{0x80, 0x40}, {0x55, 0x40}});
  cases.push_back({"one_bit", f, true});
  f = {};
  f.width = 3, f.bitCount = 4, f.clrUsed = 16, f.sizeImage = 4;
  for (int i = 0; i < 16; ++i) f.table.push_back(RGB(uint8_t(16 * i), 0, uint8_t(255 - i)));
  f.pixels = Rows({{0x1F, 0xE0}});
  cases.push_back({"four_bit_odd_width", f, true});
  f = {};
  f.width = 3, f.bitCount = 8, f.clrUsed = 2, f.sizeImage = 4, f.table = {clLime, clYellow}, f.clrImportant = 2;
  f.tableReserved = 0x5A;
  f.xPelsPerMeter = 3780, f.yPelsPerMeter = 3780;
  f.pixels = Rows({{1, 0, 7}});
  cases.push_back({"eight_bit_short_table", f, true});
  f = {};
  f.width = 2, f.bitCount = 16, f.sizeImage = 4, f.pixels = Rows({{0x00, 0x7C, 0x10, 0x42}});
  cases.push_back({"fifteen_bit", f, true});
  f = {};
  f.width = 2, f.bitCount = 16, f.compression = 3, f.sizeImage = 4, f.masks = {{0xF800, 0x07E0, 0x001F}};
  f.pixels = Rows({{0xE0, 0x07, 0x34, 0x12}});
  cases.push_back({"sixteen_bit_565", f, true});
  f = {};
  f.width = 2, f.height = 2, f.bitCount = 32, f.compression = 3, f.sizeImage = 16;
  f.masks = {{0x3FF00000, 0x000FFC00, 0x000003FF}};
  f.pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  cases.push_back({"thirty_two_bit_ten_bit_masks", f, true});
  f = {};
  f.width = 2, f.bitCount = 32, f.sizeImage = 8, f.pixels = {1, 2, 3, 0xAB, 4, 5, 6, 0xCD};
  cases.push_back({"thirty_two_bit_keeps_fourth_byte", f, true});
  f = {};
  f.width = 2, f.height = 2, f.sizeImage = 16, f.clrUsed = 2, f.table = {clAqua, clNavy};
  f.pixels = Rows({{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}});
  cases.push_back({"twenty_four_bit_with_table", f, true});
  f.height = -2;
  cases.push_back({"twenty_four_bit_top_down", f, false});
  f = {};
  f.headerSize = 124, f.width = 2, f.sizeImage = 8, f.pixels = Rows({{1, 2, 3, 4, 5, 6}});
  cases.push_back({"long_header", f, false});
  f = {};
  f.headerSize = 12, f.width = 3, f.bitCount = 8;
  for (int i = 0; i < 256; ++i) f.table.push_back(RGB(uint8_t(i), 3, uint8_t(~i)));
  f.pixels = Rows({{0, 128, 255}});
  cases.push_back({"core_eight_bit", f, true});
  f = {};
  f.headerSize = 12, f.width = 1, f.height = 2, f.pixels = Rows({{1, 2, 3}, {4, 5, 6}});
  cases.push_back({"core_twenty_four_bit", f, true});
  return cases;
}

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTrip, pixels_table_and_depth_survive) {
  const RoundTripCase& c = GetParam();
  const std::vector<uint8_t> input = BuildBmp(c.file);
  const std::vector<uint8_t> output = BitmapFileBytes(Read(input));
  if (c.sameBytes) {
    EXPECT_EQ(output, input);
  }

  const ParsedBmp in = ParseBmp(input);
  const ParsedBmp out = ParseBmp(output);
  EXPECT_EQ(out.info.core, in.info.core);
  EXPECT_EQ(out.info.bitCount, in.info.bitCount);
  EXPECT_GT(out.info.height, 0);
  ASSERT_EQ(out.Width(), in.Width());
  ASSERT_EQ(out.Height(), in.Height());
  ASSERT_EQ(out.table.size(), in.table.size());
  for (size_t i = 0; i < in.table.size(); ++i) EXPECT_EQ(out.table[i].color, in.table[i].color);
  for (int y = 0; y < in.Height(); ++y)
    for (int x = 0; x < in.Width(); ++x) {
      EXPECT_EQ(out.Raw(x, y), in.Raw(x, y)) << x << "," << y;
      EXPECT_EQ(out.Pixel(x, y), in.Pixel(x, y)) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Bmp, RoundTrip, ::testing::ValuesIn(RoundTripCases()),
                         [](const auto& info) { return info.param.name; });

// ---- Run-length files ----

TEST(BmpWrite, run_length_file_written_back_until_changed) {
  BmpFields f;
  f.width = 3, f.height = 2, f.bitCount = 8, f.compression = 1, f.clrUsed = 2, f.table = {clRed, clAqua};
  f.pixels = {0x03, 0x01, 0x00, 0x00, 0x02, 0x00, 0x00, 0x01};  // bottom: 3 aqua; top: 2 red
  const std::vector<uint8_t> file = BuildBmp(f);
  TBitmap b = Read(file);
  EXPECT_EQ(BitmapFileBytes(b), file);

  b.Changed();
  const ParsedBmp p = Written(b);
  EXPECT_EQ(p.info.bitCount, 24);
  EXPECT_EQ(p.info.compression, 0u);
  EXPECT_EQ(p.info.clrUsed, 0u) << "the decoded picture has no palette";
  EXPECT_EQ(p.file.offBits, 54u);
  EXPECT_EQ(p.Pixel(0, 1), clAqua);
  EXPECT_EQ(p.Pixel(2, 1), clAqua);
  EXPECT_EQ(p.Pixel(0, 0), clRed);
  EXPECT_EQ(p.Pixel(1, 0), clRed);
  EXPECT_EQ(p.Pixel(2, 0), clBlack);
}

// ---- OS/2 form ----

TEST(BmpWrite, core_form_full_three_byte_table_at_indexed_depths) {
  TBitmap b = Blank(2, 1, pf8bit, 8);
  b.SetPalette({QuadOf(clRed), QuadOf(clLime), QuadOf(clBlue)});
  b.FileInfo().CoreHeader = true;
  b.ScanLine(0)[0] = 2;
  b.ScanLine(0)[1] = 200;
  const ParsedBmp p = Written(b);
  EXPECT_TRUE(p.info.core);
  EXPECT_EQ(p.info.size, 12u);
  EXPECT_EQ(p.info.width, 2);
  EXPECT_EQ(p.info.height, 1);
  EXPECT_EQ(p.info.planes, 1);
  EXPECT_EQ(p.info.bitCount, 8);
  EXPECT_EQ(p.file.offBits, 14u + 12 + 3 * 256);
  EXPECT_EQ(p.file.size, 14u + 12 + 3 * 256 + 4);
  ASSERT_EQ(p.table.size(), 256u);
  EXPECT_EQ(p.table[2].color, clBlue);
  for (size_t i = 3; i < 256; ++i) ASSERT_EQ(p.table[i].color, clBlack) << "entry " << i;
  EXPECT_EQ(p.Pixel(0, 0), clBlue);
  EXPECT_EQ(p.Pixel(1, 0), clBlack);
}

TEST(BmpWrite, core_form_without_table_above_eight_bits) {
  TBitmap b = Blank(1, 1, pf24bit, 24);
  b.SetPalette(Grays(2));  // carried, but the OS/2 form has no place for it
  b.FileInfo().CoreHeader = true;
  const ParsedBmp p = Written(b);
  EXPECT_TRUE(p.info.core);
  EXPECT_EQ(p.file.offBits, 26u);
  EXPECT_EQ(p.file.size, 30u);
  EXPECT_TRUE(p.table.empty());
}

TEST(BmpWrite, core_form_gives_way_to_the_40_byte_form_where_masks_are_needed) {
  // A strip read from an OS/2 file and brought to 5-6-5: the 12-byte form cannot say so.
  TBitmap b = Blank(1, 1, pf16bit, 16);
  b.SetMasks({0xF800, 0x07E0, 0x001F});
  b.ScanLine(0)[0] = 0xE0, b.ScanLine(0)[1] = 0x07;  // pure green in 5-6-5
  b.FileInfo().CoreHeader = true;
  const ParsedBmp p = Written(b);
  EXPECT_FALSE(p.info.core);
  EXPECT_EQ(p.info.compression, 3u);
  EXPECT_EQ(p.Pixel(0, 0), clLime);
  // 5-5-5 keeps the OS/2 form and reads back as written.
  TBitmap c = Blank(1, 1, pf15bit, 16);
  c.ScanLine(0)[0] = 0x1F, c.ScanLine(0)[1] = 0x7C;
  c.FileInfo().CoreHeader = true;
  TBitmap back;
  ReadBitmapBytes(back, BitmapFileBytes(c));
  EXPECT_TRUE(back.FileInfo().CoreHeader);
  EXPECT_EQ(back.PixelFormat(), pf15bit);
  uint8_t bgr[3];
  back.ReadRow24(0, 0, 1, bgr);
  EXPECT_EQ(RGB(bgr[2], bgr[1], bgr[0]), clFuchsia);
}

TEST(BmpWrite, core_form_keeps_low_halves_of_the_size) {
  TBitmap b = Blank(65537, 1, pf1bit, 1);
  b.SetPalette({QuadOf(clBlack), QuadOf(clWhite)});
  b.FileInfo().CoreHeader = true;
  const std::vector<uint8_t> file = BitmapFileBytes(b);
  ASSERT_GE(file.size(), 26u);
  EXPECT_EQ(file[18] | (file[19] << 8), 1) << "bcWidth";
  EXPECT_EQ(file[20] | (file[21] << 8), 1) << "bcHeight";
  EXPECT_EQ(file[10], 14 + 12 + 6) << "bfOffBits";
  EXPECT_EQ(file.size(), 32u + TBitmap::RowBytes(65537, 1));
}

// ---- Files on disk and streaming ----

class BmpSave : public ::testing::Test {
 protected:
  std::string Path(const char* name) const { return dir_ / name; }
  test_support::TempFolder dir_{"bmp-write"};
};

TEST_F(BmpSave, empty_bitmap_gives_empty_file) {
  const TBitmap empty;
  EXPECT_TRUE(BitmapFileBytes(empty).empty());
  empty.SaveToFile(Path("leer.bmp"));
  ASSERT_TRUE(std::filesystem::exists(Path("leer.bmp")));
  EXPECT_EQ(std::filesystem::file_size(Path("leer.bmp")), 0u);
}

TEST_F(BmpSave, file_holds_the_written_bytes_and_replaces_old_content) {
  TBitmap b = Blank(4, 3, pf8bit, 8);
  b.SetPalette(Grays(256));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) b.ScanLine(y)[x] = uint8_t(10 * y + x);
  TBitmap big = Blank(50, 50, pf24bit, 24);
  big.SaveToFile(Path("bild.bmp"));
  b.SaveToFile(Path("bild.bmp"));
  EXPECT_EQ(bmptest::ReadFileBytes(Path("bild.bmp")), BitmapFileBytes(b));
  EXPECT_EQ(bmptest::ParseBmpFile(Path("bild.bmp")).Pixel(3, 2), RGB(23, 23, 23));
}

TEST(BmpStream, large_bitmap_goes_out_in_bounded_pieces) {
  TBitmap b = Blank(1500, 400, pf24bit, 24);  // 1.8 MB of rows
  b.ScanLine(0)[0] = 0x11;                    // top-left blue byte
  std::vector<size_t> calls;  // bytes handed over in each call
  std::vector<uint8_t> all;
  WriteBitmapBytes(b, [&](std::span<const std::span<const uint8_t>> pieces) {
    calls.push_back(0);
    for (std::span<const uint8_t> piece : pieces) {
      calls.back() += piece.size();
      all.insert(all.end(), piece.begin(), piece.end());
    }
  });
  EXPECT_GE(calls.size(), 3u);
  for (size_t n : calls) EXPECT_LE(n, size_t(1) << 20);
  const ParsedBmp p = ParseBmp(all);
  EXPECT_EQ(p.bytes.size(), p.file.size);
  EXPECT_EQ(p.Pixel(0, 0), RGB(0, 0, 0x11));
}

}  // namespace
