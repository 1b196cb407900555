// A bitmap file is read in parts (headers first, then the rows straight into the bitmap), or
// whole when that is simpler; either way the result must be what reading the same bytes in
// memory gives. Each case here is run both ways and compared.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "errors/errors.h"
#include "graphics/bitmap_file/bmp_io.h"
#include "graphics/model/bitmap.h"
#include "support/bmp_builder.h"
#include "support/error_of.h"
#include "support/temp_folder.h"

namespace {

using bmptest::BmpFields;
using bmptest::BuildBmp;

// Stored rows of w x h pixels at bits per pixel, bottom row first, each byte distinct enough
// that a row in the wrong place shows.
std::vector<uint8_t> Pixels(int w, int h, int bits) {
  const size_t stride = (size_t(w) * size_t(bits) + 31) / 32 * 4;
  std::vector<uint8_t> out(stride * size_t(h));
  for (size_t i = 0; i < out.size(); ++i) out[i] = uint8_t(i * 7 + i / stride * 13);
  return out;
}

std::vector<TColor> Table(int n) {
  std::vector<TColor> t;
  for (int i = 0; i < n; ++i) t.push_back(RGB(uint8_t(i), uint8_t(i * 3), uint8_t(255 - i)));
  return t;
}

BmpFields Fields(int w, int h, int bits) {
  BmpFields f;
  f.width = w;
  f.height = h;
  f.bitCount = uint16_t(bits);
  if (bits <= 8) f.table = Table(1 << bits);
  f.pixels = Pixels(w, h, bits);
  return f;
}

struct Case {
  std::string name;
  std::vector<uint8_t> file;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  auto add = [&](std::string name, const BmpFields& f) { cases.push_back({std::move(name), BuildBmp(f)}); };

  add("24 bits, larger than the first read", Fields(50, 30, 24));
  add("24 bits, smaller than the first read", Fields(9, 5, 24));
  BmpFields f = Fields(50, 30, 24);
  f.height = -30;
  add("24 bits, top row first", f);
  add("1 bit, wide", Fields(500, 70, 1));
  f = Fields(200, 40, 4);
  f.table = Table(5);
  f.clrUsed = 5;
  add("4 bits, short colour table", f);
  f = Fields(100, 60, 8);
  f.gap = std::vector<uint8_t>(3000, 0xEE);
  add("8 bits, a gap before the pixels", f);
  f = Fields(100, 60, 8);
  f.table = Table(256);
  f.clrUsed = 1500;  // a colour table longer than the first read
  f.table.resize(1500, clWhite);
  add("8 bits, colour table beyond the first read", f);
  f = Fields(60, 50, 24);
  f.pixels.resize(f.pixels.size() / 2 + 17);  // the file ends inside a row
  add("pixel data cut short", f);
  f = Fields(60, 50, 24);
  f.sizeImage = uint32_t(f.pixels.size() / 3);  // the header's image size counts fewer rows
  add("image size smaller than the rows", f);
  f = Fields(60, 50, 24);
  f.offBits = uint32_t(f.pixels.size() * 4);  // points past the end: the pixels follow the table
  add("pixel offset past the file", f);
  f = Fields(60, 50, 16);
  f.headerSize = 124;
  f.compression = 3;
  f.masks = std::array<uint32_t, 3>{0xF800, 0x07E0, 0x001F};
  add("16 bits, bit fields in a long header", f);
  f = Fields(60, 50, 8);
  f.compression = 1;  // run-length: the file is kept, so it is read whole
  f.pixels.clear();
  for (int row = 0; row < 50; ++row) f.pixels.insert(f.pixels.end(), {60, uint8_t(row), 0, 0});
  for (int i = 0; i < 2000; ++i) f.pixels.insert(f.pixels.end(), {0, 0});
  f.sizeImage = uint32_t(f.pixels.size());
  add("run-length, larger than the first read", f);
  f = Fields(60, 50, 24);
  f.signature = "MB";
  add("wrong signature", f);
  f = Fields(60, 50, 24);
  f.width = 1 << 30;  // more than a bitmap may hold
  add("picture too large", f);
  f = Fields(60, 50, 24);
  f.planes = 2;
  add("two planes", f);
  return cases;
}

std::vector<uint8_t> StoredRows(const TBitmap& b) {
  std::vector<uint8_t> out;
  for (int y = 0; y < b.Height(); ++y) out.insert(out.end(), b.ScanLine(y), b.ScanLine(y) + b.Stride());
  return out;
}

// The bitmap read, or the message it failed with.
struct Outcome {
  TBitmap bitmap;
  std::string error;
};

class BmpFileReading : public ::testing::Test {
 protected:
  Outcome FromFile(const std::vector<uint8_t>& bytes) {
    const std::string path = folder_.Put("bild.bmp", bytes);
    Outcome o;
    o.error = test_support::ErrorOf([&] { o.bitmap.LoadFromFile(path); });
    return o;
  }

  test_support::TempFolder folder_{"bmpfile"};
};

Outcome FromMemory(const std::vector<uint8_t>& bytes) {
  Outcome o;
  o.error = test_support::ErrorOf([&] { ReadBitmapBytes(o.bitmap, bytes); });
  return o;
}

}  // namespace

TEST_F(BmpFileReading, a_file_reads_as_its_bytes_read_in_memory) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const Outcome file = FromFile(c.file), memory = FromMemory(c.file);
    EXPECT_EQ(file.error, memory.error);
    const TBitmap& a = file.bitmap;
    const TBitmap& b = memory.bitmap;
    ASSERT_EQ(a.Width(), b.Width());
    ASSERT_EQ(a.Height(), b.Height());
    EXPECT_EQ(a.PixelFormat(), b.PixelFormat());
    EXPECT_EQ(a.BitCount(), b.BitCount());
    EXPECT_TRUE(StoredRows(a) == StoredRows(b)) << "stored rows differ";
    EXPECT_EQ(a.Palette(), b.Palette());
    EXPECT_EQ(a.Masks(), b.Masks());
    EXPECT_EQ(a.RleFile(), b.RleFile());
    EXPECT_EQ(a.FileInfo().TopDown, b.FileInfo().TopDown);
    EXPECT_EQ(a.FileInfo().ReadDepth, b.FileInfo().ReadDepth);
  }
}

TEST_F(BmpFileReading, rows_the_file_does_not_hold_are_black) {
  BmpFields f = Fields(40, 30, 24);
  f.pixels.resize(f.pixels.size() / 3);  // the lower third of the rows, stored first
  const Outcome o = FromFile(BuildBmp(f));
  ASSERT_EQ(o.error, "");
  const std::vector<uint8_t> rows = StoredRows(o.bitmap);
  const size_t stride = o.bitmap.Stride();
  // Row 0 (the top) is stored last: missing, so zero; the bottom row is the first stored.
  EXPECT_EQ(std::vector<uint8_t>(rows.begin(), rows.begin() + stride), std::vector<uint8_t>(stride, 0));
  EXPECT_EQ(std::vector<uint8_t>(rows.end() - stride, rows.end()),
            std::vector<uint8_t>(f.pixels.begin(), f.pixels.begin() + stride));
}
