// Reading Windows bitmap files: every header form and depth, row order, run-length data,
// files cut short, and the messages for malformed files.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <unistd.h>

#include "errors/errors.h"
#include "graphics/bitmap_file/bmp_io.h"
#include "graphics/model/bitmap.h"
#include "support/bmp_builder.h"
#include "support/error_of.h"
#include "support/limit_guards.h"
#include "support/pixel_fixture.h"
#include "support/temp_folder.h"

namespace {

using bmptest::BmpFields;
using bmptest::BuildBmp;
using bmptest::Rows;

using pixfix::ColourAt;

TBitmap Read(const std::vector<uint8_t>& file) {
  TBitmap b;
  ReadBitmapBytes(b, file);
  return b;
}

// A 16-entry table whose first entries are easy to tell apart.
std::vector<TColor> Table16() {
  std::vector<TColor> t = {clRed, clLime, clBlue, clWhite};
  for (int i = 4; i < 16; ++i) t.push_back(RGB(uint8_t(i * 10), uint8_t(i * 5), 7));
  return t;
}

// ---- Files that load ----

struct PixelCheck {
  int x, y;
  TColor color;
};

struct LoadCase {
  std::string name;
  std::vector<uint8_t> file;
  TPixelFormat format;
  int width, height;
  std::vector<PixelCheck> pixels;
};

std::vector<LoadCase> LoadCases() {
  std::vector<LoadCase> cases;
  auto add = [&](std::string name, const BmpFields& f, TPixelFormat format, int w, int h,
                 std::vector<PixelCheck> pixels) {
    cases.push_back({std::move(name), BuildBmp(f), format, w, h, std::move(pixels)});
  };
  BmpFields f;

  // 1 bit, 10 pixels wide: bits run across a byte boundary, bottom row stored first.
  f = {};
  f.width = 10, f.height = 2, f.bitCount = 1, f.table = {clRed, clBlue};
  f.pixels = Rows({{0x80, 0x40}, {0x55, 0x40}});  // bottom 1000000001, top 0101010101
  add("one_bit_rows_bottom_up", f, pf1bit, 10, 2,
      {{0, 1, clBlue}, {1, 1, clRed}, {9, 1, clBlue}, {0, 0, clRed}, {1, 0, clBlue}, {8, 0, clRed}, {9, 0, clBlue}});

  // 4 bits, odd width: the last byte holds one pixel.
  f = {};
  f.width = 3, f.bitCount = 4, f.table = Table16();
  f.pixels = Rows({{0x12, 0x30}});
  add("four_bit_odd_width", f, pf4bit, 3, 1, {{0, 0, clLime}, {1, 0, clBlue}, {2, 0, clWhite}});

  // 8 bits with a 2-entry table: index 7 lies past it.
  f = {};
  f.width = 3, f.bitCount = 8, f.clrUsed = 2, f.table = {clLime, clYellow};
  f.pixels = Rows({{1, 0, 7}});
  add("eight_bit_short_table", f, pf8bit, 3, 1, {{0, 0, clYellow}, {1, 0, clLime}, {2, 0, clBlack}});

  // 16 bits uncompressed: 5-5-5.
  f = {};
  f.width = 2, f.bitCount = 16;
  f.pixels = Rows({{0x00, 0x7C, 0xFF, 0x7F}});  // 0x7C00 red, 0x7FFF white
  add("sixteen_bit_uncompressed_is_555", f, pf15bit, 2, 1, {{0, 0, clRed}, {1, 0, clWhite}});

  // 16 bits with 5-6-5 masks.
  f = {};
  f.width = 2, f.bitCount = 16, f.compression = 3, f.masks = {{0xF800, 0x07E0, 0x001F}};
  f.pixels = Rows({{0xE0, 0x07, 0xE0, 0xFF}});  // 0x07E0 lime, 0xFFE0 yellow
  add("sixteen_bit_565_fields", f, pf16bit, 2, 1, {{0, 0, clLime}, {1, 0, clYellow}});

  // 16 bits with 4-4-4 masks.
  f = {};
  f.width = 2, f.bitCount = 16, f.compression = 3, f.masks = {{0x0F00, 0x00F0, 0x000F}};
  f.pixels = Rows({{0x0F, 0x0F, 0x80, 0x00}});  // 0x0F0F fuchsia, 0x0080 green 8 of 15
  add("sixteen_bit_444_fields_custom", f, pfCustom, 2, 1, {{0, 0, clFuchsia}, {1, 0, RGB(0, 0x88, 0)}});

  // 5-6-5 masks inside a 56-byte header.
  f = {};
  f.headerSize = 56, f.width = 1, f.bitCount = 16, f.compression = 3, f.masks = {{0xF800, 0x07E0, 0x001F}};
  f.pixels = Rows({{0x1F, 0x00}});  // blue
  add("masks_inside_56_byte_header", f, pf16bit, 1, 1, {{0, 0, clBlue}});

  // 24 bits, bottom-up and top-down with the same bytes.
  const auto rows24 = Rows({{0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00}, {0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF}});
  f = {};
  f.width = 2, f.height = 2, f.pixels = rows24;
  add("twenty_four_bit_bottom_up", f, pf24bit, 2, 2,
      {{0, 1, clRed}, {1, 1, clLime}, {0, 0, clBlue}, {1, 0, clWhite}});
  f.height = -2;
  add("twenty_four_bit_top_down", f, pf24bit, 2, 2,
      {{0, 0, clRed}, {1, 0, clLime}, {0, 1, clBlue}, {1, 1, clWhite}});

  // 24 bits behind a 124-byte header.
  f = {};
  f.headerSize = 124, f.pixels = Rows({{0x10, 0x20, 0x30}});
  add("twenty_four_bit_124_byte_header", f, pf24bit, 1, 1, {{0, 0, RGB(0x30, 0x20, 0x10)}});

  // 32 bits uncompressed and with the usual masks.
  f = {};
  f.bitCount = 32, f.pixels = {0x10, 0x20, 0x30, 0x7F};
  add("thirty_two_bit_uncompressed", f, pf32bit, 1, 1, {{0, 0, RGB(0x30, 0x20, 0x10)}});
  f.compression = 3, f.masks = {{0x00FF0000, 0x0000FF00, 0x000000FF}};
  add("thirty_two_bit_fields_custom", f, pfCustom, 1, 1, {{0, 0, RGB(0x30, 0x20, 0x10)}});

  // 32 bits, red and blue masks swapped, inside a 108-byte header.
  f = {};
  f.headerSize = 108, f.bitCount = 32, f.compression = 3;
  f.masks = {{0x000000FF, 0x0000FF00, 0x00FF0000}};
  f.pixels = {0x10, 0x20, 0x30, 0x00};
  add("thirty_two_bit_masks_inside_108_byte_header", f, pfCustom, 1, 1, {{0, 0, RGB(0x10, 0x20, 0x30)}});

  // OS/2 core header: 3-byte table entries, 256 of them at 8 bits.
  f = {};
  f.headerSize = 12, f.width = 3, f.bitCount = 8;
  for (int i = 0; i < 256; ++i) f.table.push_back(RGB(uint8_t(i), uint8_t(255 - i), 9));
  f.pixels = Rows({{0, 200, 255}});
  add("core_header_eight_bit", f, pf8bit, 3, 1,
      {{0, 0, RGB(0, 255, 9)}, {1, 0, RGB(200, 55, 9)}, {2, 0, RGB(255, 0, 9)}});
  f = {};
  f.headerSize = 12, f.width = 1, f.height = 2, f.pixels = Rows({{1, 2, 3}, {4, 5, 6}});
  add("core_header_twenty_four_bit", f, pf24bit, 1, 2, {{0, 1, RGB(3, 2, 1)}, {0, 0, RGB(6, 5, 4)}});

  // 16 and 32 bits in the OS/2 form (what the writer makes of a converted OS/2 strip).
  f = {};
  f.headerSize = 12, f.bitCount = 16, f.pixels = Rows({{0x1F, 0x7C}});  // 0x7C1F: red 31, blue 31
  add("core_header_sixteen_bits_as_555", f, pf15bit, 1, 1, {{0, 0, clFuchsia}});
  f = {};
  f.headerSize = 12, f.bitCount = 32, f.pixels = Rows({{0x30, 0x20, 0x10, 0x00}});
  add("core_header_thirty_two_bits", f, pf32bit, 1, 1, {{0, 0, RGB(0x10, 0x20, 0x30)}});

  // Pixel data cut short: the top row has one pixel of two.
  f = {};
  f.width = 2, f.height = 2;
  f.pixels = Rows({{0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00}});
  f.pixels.insert(f.pixels.end(), {0xFF, 0x00, 0x00});
  add("pixel_data_cut_short_reads_black", f, pf24bit, 2, 2,
      {{0, 1, clRed}, {1, 1, clLime}, {0, 0, clBlue}, {1, 0, clBlack}});

  // The image size limits the data even when the file holds more.
  f = {};
  f.height = 2, f.sizeImage = 4, f.pixels = Rows({{0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF}});
  add("image_size_limits_pixel_data", f, pf24bit, 1, 2, {{0, 1, clWhite}, {0, 0, clBlack}});

  // Where the pixels start: the file header's offset when it lies past the table and in
  // the file, else right after the table.
  f = {};
  f.bitCount = 8, f.clrUsed = 2, f.table = {clRed, clLime}, f.gap = {0xEE, 0xEE, 0xEE, 0xEE};
  f.pixels = Rows({{1}});
  add("offset_skips_gap_after_table", f, pf8bit, 1, 1, {{0, 0, clLime}});
  f.gap = {}, f.offBits = 20;
  add("offset_inside_header_ignored", f, pf8bit, 1, 1, {{0, 0, clLime}});
  f.offBits = 100000;
  add("offset_past_end_ignored", f, pf8bit, 1, 1, {{0, 0, clLime}});

  // ---- Run-length data, decoded into the device layout ----
  const std::vector<TColor> table4 = {clRed, clLime, clBlue, clWhite};

  // RLE8, 5 wide: encoded run, absolute run of 3 with its pad byte, end of line, end of bitmap.
  f = {};
  f.width = 5, f.height = 2, f.bitCount = 8, f.compression = 1, f.clrUsed = 4, f.table = table4;
  f.pixels = {0x02, 0x00,                          // 2 x index 0
              0x00, 0x03, 0x01, 0x02, 0x03, 0x00,  // absolute: 1 2 3, pad
              0x00, 0x00,                          // end of line
              0x05, 0x02,                          // 5 x index 2
              0x00, 0x01};                         // end of bitmap
  add("rle8_runs_absolute_and_padding", f, pfDevice, 5, 2,
      {{0, 1, clRed}, {1, 1, clRed}, {2, 1, clLime}, {3, 1, clBlue}, {4, 1, clWhite}, {0, 0, clBlue}, {4, 0, clBlue}});

  // RLE4, 7 wide: alternating nibbles, absolute runs of 3 (2 bytes) and 5 (3 bytes + pad).
  f = {};
  f.width = 7, f.height = 2, f.bitCount = 4, f.compression = 2, f.table = Table16();
  f.pixels = {0x03, 0x12,                          // 1 2 1
              0x00, 0x03, 0x30, 0x10,              // absolute: 3 0 1
              0x01, 0x20,                          // 2
              0x00, 0x00,                          // end of line
              0x00, 0x05, 0x12, 0x30, 0x10, 0x00,  // absolute: 1 2 3 0 1, pad
              0x02, 0x33,                          // 3 3
              0x00, 0x01};                         // end of bitmap
  add("rle4_odd_width_nibbles", f, pfDevice, 7, 2,
      {{0, 1, clLime}, {1, 1, clBlue}, {2, 1, clLime}, {3, 1, clWhite}, {4, 1, clRed}, {5, 1, clLime}, {6, 1, clBlue},
       {0, 0, clLime}, {1, 0, clBlue}, {2, 0, clWhite}, {3, 0, clRed}, {4, 0, clLime}, {5, 0, clWhite}, {6, 0, clWhite}});

  // RLE8: a run past the right edge is clipped, a delta skips pixels (left black), runs
  // above the top row are dropped, an index past the table is black.
  f = {};
  f.width = 4, f.height = 3, f.bitCount = 8, f.compression = 1, f.clrUsed = 2, f.table = {clRed, clLime};
  f.pixels = {0x06, 0x01,              // 6 x lime on a 4-wide row
              0x00, 0x00,              // end of line
              0x01, 0x09,              // index 9: past the table
              0x00, 0x02, 0x01, 0x01,  // delta: right 1, up 1
              0x01, 0x00,              // red at (2, top row)
              0x00, 0x00,              // end of line: above the picture now
              0x04, 0x00,              // dropped
              0x00, 0x01};
  add("rle8_clipping_delta_and_unset_pixels", f, pfDevice, 4, 3,
      {{0, 2, clLime}, {3, 2, clLime}, {0, 1, clBlack}, {1, 1, clBlack}, {0, 0, clBlack}, {1, 0, clBlack},
       {2, 0, clRed}, {3, 0, clBlack}});

  // RLE8 cut short inside an absolute run: what is there is drawn.
  f = {};
  f.width = 4, f.bitCount = 8, f.compression = 1, f.clrUsed = 2, f.table = {clRed, clLime};
  f.pixels = {0x02, 0x01, 0x00, 0x04, 0x00};
  add("rle8_cut_short_keeps_decoded_part", f, pfDevice, 4, 1,
      {{0, 0, clLime}, {1, 0, clLime}, {2, 0, clRed}, {3, 0, clBlack}});
  return cases;
}

class LoadsFile : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadsFile, format_size_and_pixels) {
  const LoadCase& c = GetParam();
  const TBitmap b = Read(c.file);
  EXPECT_EQ(b.PixelFormat(), c.format);
  ASSERT_EQ(b.Width(), c.width);
  ASSERT_EQ(b.Height(), c.height);
  for (const PixelCheck& p : c.pixels)
    EXPECT_EQ(ColourAt(b, p.x, p.y), p.color) << "pixel (" << p.x << ", " << p.y << ")";
}

INSTANTIATE_TEST_SUITE_P(Bmp, LoadsFile, ::testing::ValuesIn(LoadCases()),
                         [](const auto& info) { return info.param.name; });

// ---- Files that fail ----

struct FailCase {
  std::string name;
  std::vector<uint8_t> file;
  std::string message;
};

const char* const kRead = "Stream-Lesefehler";
const char* const kInvalid = "Bitmap ist ungültig";

void PutU32(std::vector<uint8_t>& file, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) file[at + i] = uint8_t(v >> (8 * i));
}

std::vector<FailCase> FailCases() {
  std::vector<FailCase> cases;
  auto add = [&](std::string name, std::vector<uint8_t> file, const char* message) {
    cases.push_back({std::move(name), std::move(file), message});
  };
  auto with = [](auto change) {
    BmpFields f;
    f.pixels = Rows({{0, 0, 0}});
    change(f);
    return BuildBmp(f);
  };
  const std::vector<uint8_t> valid = with([](BmpFields&) {});

  add("shorter_than_file_header", std::vector<uint8_t>(valid.begin(), valid.begin() + 13), kRead);
  add("signature_not_bm", with([](BmpFields& f) { f.signature = "MB"; }), kInvalid);
  add("ends_inside_header_size", std::vector<uint8_t>(valid.begin(), valid.begin() + 16), kRead);
  add("header_size_20", with([](BmpFields& f) { f.headerSize = 20; }), kInvalid);
  add("header_size_0", with([](BmpFields& f) { f.headerSize = 0; }), kInvalid);
  {
    auto file = valid;  // a 40-byte header claiming 108 bytes
    PutU32(file, 14, 108);
    add("header_longer_than_file", file, kInvalid);
    PutU32(file, 14, 0xFFFFFFFF);
    add("header_size_huge", file, kInvalid);
  }
  {
    auto file = with([](BmpFields& f) { f.headerSize = 12; });
    file.resize(14 + 8);  // the 12-byte header claims more than the file holds
    add("core_header_cut_short", file, kInvalid);
  }
  add("planes_two", with([](BmpFields& f) { f.planes = 2; }), kInvalid);
  {
    auto file = with([](BmpFields& f) {
      f.bitCount = 16, f.compression = 3, f.masks = {{0xF800, 0x07E0, 0x001F}};
    });
    file.resize(14 + 40 + 8);  // two of the three masks
    add("masks_cut_short", file, kRead);
  }
  add("colour_table_cut_short", with([](BmpFields& f) {
        f.bitCount = 8;
        f.table.assign(10, clWhite);  // 256 announced
        f.pixels = {};
      }), kRead);
  add("colour_count_past_file", with([](BmpFields& f) { f.clrUsed = 0xFFFFFFFF; }), kRead);
  add("depth_two_bits", with([](BmpFields& f) { f.bitCount = 2, f.table.assign(4, 0); }), kInvalid);
  add("depth_zero", with([](BmpFields& f) { f.bitCount = 0; }), kInvalid);
  add("rle8_at_four_bits", with([](BmpFields& f) { f.bitCount = 4, f.compression = 1, f.table.assign(16, 0); }), kInvalid);
  add("rle4_at_eight_bits", with([](BmpFields& f) { f.bitCount = 8, f.compression = 2, f.table.assign(256, 0); }), kInvalid);
  add("rle8_top_down", with([](BmpFields& f) {
        f.bitCount = 8, f.compression = 1, f.height = -1, f.table.assign(256, 0);
      }), kInvalid);
  add("jpeg_compression", with([](BmpFields& f) { f.compression = 4; }), kInvalid);
  add("png_compression", with([](BmpFields& f) { f.compression = 5; }), kInvalid);
  add("bit_fields_at_24_bits", with([](BmpFields& f) { f.compression = 3; }), kInvalid);
  add("bit_fields_at_8_bits", with([](BmpFields& f) {
        f.bitCount = 8, f.compression = 3, f.table.assign(256, 0);
      }), kInvalid);
  add("bit_fields_in_44_byte_header", with([](BmpFields& f) {
        f.headerSize = 44, f.bitCount = 16, f.compression = 3;
      }), kInvalid);
  add("core_header_width_zero", with([](BmpFields& f) { f.headerSize = 12, f.width = 0; }), kInvalid);
  add("width_zero", with([](BmpFields& f) { f.width = 0; }), kInvalid);
  add("width_negative", with([](BmpFields& f) { f.width = -1; }), kInvalid);
  add("height_zero", with([](BmpFields& f) { f.height = 0; }), kInvalid);
  add("height_int32_min", with([](BmpFields& f) { f.height = std::numeric_limits<int32_t>::min(); }), kInvalid);
  add("too_large_24_bits", with([](BmpFields& f) { f.width = 40000, f.height = 40000; }), kInvalid);
  // 300 MB at 8 bits, but the device layout needs 32 bits per pixel: 1.2 GB.
  add("rle8_too_large_in_device_layout", with([](BmpFields& f) {
        f.width = 20000, f.height = 15000, f.bitCount = 8, f.compression = 1, f.table.assign(256, 0);
      }), kInvalid);
  return cases;
}

class RejectsFile : public ::testing::TestWithParam<FailCase> {};

TEST_P(RejectsFile, with_message) {
  const FailCase& c = GetParam();
  TBitmap b;
  EXPECT_EQ(test_support::ErrorOf([&] { ReadBitmapBytes(b, c.file); }), c.message);
}

INSTANTIATE_TEST_SUITE_P(Bmp, RejectsFile, ::testing::ValuesIn(FailCases()),
                         [](const auto& info) { return info.param.name; });

// ---- Damaged files ----

// Every file of the load table, cut at every length and with every byte set to a few
// values, either loads or fails with one of the two reading messages; never anything else
// (run under the sanitizers this also shows there is no read or write out of bounds).
TEST(BmpRead, any_damage_gives_a_picture_or_a_reading_message) {
  // A small storage limit keeps headers damaged into huge sizes from allocating much.
  const support::MaxBitmapBytesGuard limit(uint64_t(1) << 20);
  size_t loaded = 0, rejected = 0;
  auto attempt = [&](const std::vector<uint8_t>& file, const std::string& what) {
    TBitmap b;
    try {
      ReadBitmapBytes(b, file);
      ++loaded;
    } catch (const EReadError& e) {
      ++rejected;
      EXPECT_EQ(std::string(e.what()), "Stream-Lesefehler") << what;
    } catch (const EInvalidGraphic& e) {
      ++rejected;
      EXPECT_EQ(std::string(e.what()), "Bitmap ist ungültig") << what;
    } catch (const std::exception& e) {
      ADD_FAILURE() << what << ": " << e.what();
    }
  };
  for (const LoadCase& c : LoadCases()) {
    for (size_t n = 0; n < c.file.size(); ++n)
      attempt(std::vector<uint8_t>(c.file.begin(), c.file.begin() + n), c.name + " cut at " + std::to_string(n));
    for (size_t i = 0; i < c.file.size(); ++i)
      for (uint8_t v : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
        std::vector<uint8_t> file = c.file;
        file[i] = v;
        attempt(file, c.name + " byte " + std::to_string(i) + " = " + std::to_string(v));
      }
  }
  EXPECT_GT(loaded, 0u);
  EXPECT_GT(rejected, 0u);
}

// ---- What a loaded bitmap keeps besides its pixels ----

TEST(BmpRead, empty_file_gives_empty_device_bitmap) {
  TBitmap b;
  b.Reset(3, 3, pf24bit, 24);
  ReadBitmapBytes(b, {});
  EXPECT_TRUE(b.Empty());
  EXPECT_EQ(b.Width(), 0);
  EXPECT_EQ(b.Height(), 0);
  EXPECT_EQ(b.PixelFormat(), pfDevice);
}

TEST(BmpRead, failure_leaves_bitmap_as_it_was) {
  TBitmap b;
  b.Reset(2, 1, pf24bit, 24);
  b.ScanLine(0)[0] = 0x42;
  BmpFields f;
  f.planes = 3;
  EXPECT_THROW(ReadBitmapBytes(b, BuildBmp(f)), EInvalidGraphic);
  EXPECT_EQ(b.Width(), 2);
  EXPECT_EQ(b.PixelFormat(), pf24bit);
  EXPECT_EQ(b.ScanLine(0)[0], 0x42);
}

TEST(BmpRead, file_info_from_info_header) {
  BmpFields f;
  f.height = -1, f.xPelsPerMeter = 2835, f.yPelsPerMeter = 1417, f.clrImportant = 5;
  f.pixels = Rows({{1, 2, 3}});
  const TBitmap b = Read(BuildBmp(f));
  const TBitmapFileInfo& i = b.FileInfo();
  EXPECT_FALSE(i.CoreHeader);
  EXPECT_TRUE(i.ReadDepth);
  EXPECT_TRUE(i.TopDown);
  EXPECT_EQ(i.XPelsPerMeter, 2835);
  EXPECT_EQ(i.YPelsPerMeter, 1417);
  EXPECT_EQ(i.ClrImportant, 5u);
  EXPECT_FALSE(i.Drawn);
  EXPECT_TRUE(b.RleFile().empty());
}

TEST(BmpRead, core_header_is_remembered) {
  BmpFields f;
  f.headerSize = 12, f.pixels = Rows({{1, 2, 3}});
  const TBitmap b = Read(BuildBmp(f));
  EXPECT_TRUE(b.FileInfo().CoreHeader);
  EXPECT_FALSE(b.FileInfo().TopDown);
  EXPECT_TRUE(b.FileInfo().ReadDepth);
}

TEST(BmpRead, colour_table_kept_as_palette_at_every_depth) {
  // A 24-bit file with a 2-entry table carries it; a 1-bit file's table is its palette.
  BmpFields f;
  f.clrUsed = 2, f.table = {clYellow, RGB(1, 2, 3)}, f.pixels = Rows({{0, 0, 0}});
  const std::vector<TRGBQuad> expected = {QuadOf(clYellow), QuadOf(RGB(1, 2, 3))};
  EXPECT_EQ(Read(BuildBmp(f)).Palette(), expected);
  f.bitCount = 1, f.pixels = Rows({{0x80}});
  EXPECT_EQ(Read(BuildBmp(f)).Palette(), expected);
}

TEST(BmpRead, palette_keeps_first_256_of_longer_table) {
  // 300 entries announced and present: the pixels follow all of them.
  BmpFields f;
  f.bitCount = 8, f.clrUsed = 300;
  for (int i = 0; i < 300; ++i) f.table.push_back(RGB(uint8_t(i), uint8_t(i >> 8), 0));
  f.pixels = Rows({{255}});
  const TBitmap b = Read(BuildBmp(f));
  ASSERT_EQ(b.Palette().size(), 256u);
  EXPECT_EQ(ColorOf(b.Palette()[255]), RGB(255, 0, 0));
  EXPECT_EQ(ColourAt(b, 0, 0), RGB(255, 0, 0));
}

TEST(BmpRead, masks_stored_for_bit_field_formats) {
  BmpFields f;
  f.bitCount = 16, f.compression = 3, f.masks = {{0xF800, 0x07E0, 0x001F}}, f.pixels = Rows({{0, 0}});
  EXPECT_EQ(Read(BuildBmp(f)).Masks(), (TBitFields{0xF800, 0x07E0, 0x001F}));
  f.bitCount = 32, f.masks = {{0x3FF00000, 0x000FFC00, 0x000003FF}}, f.pixels = {0, 0, 0, 0};
  const TBitmap custom = Read(BuildBmp(f));
  EXPECT_EQ(custom.PixelFormat(), pfCustom);
  EXPECT_EQ(custom.BitCount(), 32);
  EXPECT_EQ(custom.Masks(), (TBitFields{0x3FF00000, 0x000FFC00, 0x000003FF}));
}

TEST(BmpRead, thirty_two_bit_rows_copied_with_fourth_byte) {
  BmpFields f;
  f.width = 2, f.bitCount = 32, f.pixels = {1, 2, 3, 0xAB, 4, 5, 6, 0xCD};
  const TBitmap b = Read(BuildBmp(f));
  const uint8_t* row = b.ScanLine(0);
  EXPECT_EQ(std::vector<uint8_t>(row, row + 8), f.pixels);
}

TEST(BmpRead, run_length_file_keeps_its_bytes_and_no_palette) {
  BmpFields f;
  f.width = 2, f.bitCount = 8, f.compression = 1, f.clrUsed = 1, f.table = {clAqua};
  f.pixels = {0x02, 0x00, 0x00, 0x01};
  const auto file = BuildBmp(f);
  const TBitmap b = Read(file);
  EXPECT_EQ(b.RleFile(), file);
  EXPECT_TRUE(b.Palette().empty());
  EXPECT_EQ(b.BitCount(), 32);
  // Device layout: blue, green, red, 0.
  const uint8_t* p = b.ScanLine(0);
  EXPECT_EQ(std::vector<uint8_t>(p, p + 8), (std::vector<uint8_t>{0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00}));
  EXPECT_TRUE(b.FileInfo().ReadDepth);
}

TEST(BmpRead, load_from_file_and_missing_file_message) {
  const test_support::TempFolder dir("bmp-read");
  BmpFields f;
  f.pixels = Rows({{0x00, 0x00, 0xFF}});
  TBitmap b;
  b.LoadFromFile(dir.Put("strip.qx1", BuildBmp(f)));
  EXPECT_EQ(b.PixelFormat(), pf24bit);
  EXPECT_EQ(ColourAt(b, 0, 0), clRed);

  const std::string missing = dir / "none.bmp";
  const std::string error = test_support::ErrorOf<EFOpenError>([&] { b.LoadFromFile(missing); });
  EXPECT_EQ(error.rfind("Datei " + missing + " kann nicht geöffnet werden. ", 0), 0u) << error;
  EXPECT_EQ(b.Width(), 1) << "a failed load keeps the bitmap";
}

}  // namespace
