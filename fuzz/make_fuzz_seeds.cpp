// Writes the seed inputs of the fuzzers, all made here from scratch:
//   <folder>/bmp    Windows bitmap files of every header form, depth and compression
//   <folder>/jpeg   JPEG files: baseline, progressive, grey, CMYK, arithmetic, cut short ...
//   <folder>/strip  strip files in mask and keyed form, for each landscape of the save fuzzer
// Usage: vk_fuzz_seeds <folder>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "graphics/bitmap_file/bmp_io.h"
#include "graphics/model/bitmap.h"
#include "graphics/model/palette.h"
#include "support/bmp_builder.h"
#include "support/jpeg_fixture.h"

namespace {

namespace fs = std::filesystem;
using bmptest::BmpFields;

int g_written = 0;

void Put(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  ++g_written;
}

// A small picture with some structure: diagonal bands of eight colours.
TColor Colour(int x, int y) {
  static const TColor colours[] = {clRed, clLime, clBlue, clWhite, clBlack, clAqua, 0x336699, 0x808080};
  return colours[((x + 2 * y) / 3) % 8];
}

// Uncompressed rows of bits per pixel, bottom-up unless topDown; index(x, y) for indexed
// depths, the colour packed per the depth (16: 5-5-5, 24: BGR, 32: BGR0) otherwise.
std::vector<uint8_t> Rows(int w, int h, int bits, bool topDown, const std::function<uint32_t(int, int)>& value) {
  const size_t stride = (size_t(w) * bits + 31) / 32 * 4;
  std::vector<uint8_t> out;
  for (int r = 0; r < h; ++r) {
    const int y = topDown ? r : h - 1 - r;
    std::vector<uint8_t> row(stride, 0);
    for (int x = 0; x < w; ++x) {
      const uint32_t v = value(x, y);
      if (bits < 8) {
        row[size_t(x * bits / 8)] |= uint8_t(v << (8 - bits - (x * bits) % 8));
      } else {
        for (int b = 0; b < bits / 8; ++b) row[size_t(x * (bits / 8) + b)] = uint8_t(v >> (8 * b));
      }
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

uint32_t Bgr(TColor c) { return uint32_t(BlueOf(c)) | uint32_t(GreenOf(c)) << 8 | uint32_t(RedOf(c)) << 16; }
uint32_t Rgb555(TColor c) { return uint32_t(RedOf(c) >> 3) << 10 | uint32_t(GreenOf(c) >> 3) << 5 | (BlueOf(c) >> 3); }
uint32_t Rgb565(TColor c) { return uint32_t(RedOf(c) >> 3) << 11 | uint32_t(GreenOf(c) >> 2) << 5 | (BlueOf(c) >> 3); }

std::vector<TColor> Table(int n) {
  std::vector<TColor> t;
  for (int i = 0; i < n; ++i) t.push_back(RGB(uint8_t(i * 37), uint8_t(255 - i * 11), uint8_t(i * 5)));
  return t;
}

void BitmapSeeds(const fs::path& dir) {
  const int w = 13, h = 7;  // odd width: every depth pads its rows
  auto put = [&](const std::string& name, const BmpFields& f) { Put(dir / (name + ".bmp"), bmptest::BuildBmp(f)); };

  for (int bits : {1, 4, 8}) {
    BmpFields f;
    f.width = w, f.height = h, f.bitCount = uint16_t(bits);
    f.table = Table(1 << bits);
    f.pixels = Rows(w, h, bits, false, [&](int x, int y) { return uint32_t((x + y) % (1 << bits)); });
    put("indexed" + std::to_string(bits), f);
    f.height = -h;  // top row first
    put("indexed" + std::to_string(bits) + "_topdown", f);
    f.height = h;
    f.table = Table(bits == 1 ? 1 : 5);  // a short table: indices past it
    f.clrUsed = uint32_t(f.table.size());
    put("indexed" + std::to_string(bits) + "_short_table", f);
    f.headerSize = 12;  // OS/2 form: 3-byte entries, always a full table
    f.table = Table(1 << bits);
    f.clrUsed = 0;
    put("core" + std::to_string(bits), f);
  }
  {
    BmpFields f;
    f.width = w, f.height = h, f.bitCount = 24;
    f.pixels = Rows(w, h, 24, false, [](int x, int y) { return Bgr(Colour(x, y)); });
    put("rgb24", f);
    f.table = Table(3);  // a colour table that a 24-bit file may carry
    f.clrUsed = 3;
    put("rgb24_table", f);
    f.table.clear(), f.clrUsed = 0;
    f.gap = {1, 2, 3, 4, 5, 6, 7, 8};  // pixels further on than the table's end
    put("rgb24_gap", f);
    f.gap.clear();
    f.headerSize = 12;
    put("core24", f);
    f.headerSize = 124;  // the longest header form
    f.height = -h;
    f.pixels = Rows(w, h, 24, true, [](int x, int y) { return Bgr(Colour(x, y)); });
    put("v5_24_topdown", f);
  }
  {
    BmpFields f;
    f.width = w, f.height = h, f.bitCount = 16;
    f.pixels = Rows(w, h, 16, false, [](int x, int y) { return Rgb555(Colour(x, y)); });
    put("rgb555", f);
    f.compression = 3;
    f.masks = std::array<uint32_t, 3>{0xF800, 0x07E0, 0x001F};
    f.pixels = Rows(w, h, 16, false, [](int x, int y) { return Rgb565(Colour(x, y)); });
    put("bitfields565", f);
    f.masks = std::array<uint32_t, 3>{0x0F00, 0x00F0, 0x000F};  // 4-4-4: a custom layout
    put("bitfields444", f);
    f.headerSize = 108;  // masks inside a V4 header
    f.masks = std::array<uint32_t, 3>{0xF800, 0x07E0, 0x001F};
    put("v4_bitfields565", f);
  }
  {
    BmpFields f;
    f.width = w, f.height = h, f.bitCount = 32;
    f.pixels = Rows(w, h, 32, false, [](int x, int y) { return Bgr(Colour(x, y)); });
    put("rgb32", f);
    f.compression = 3;
    f.masks = std::array<uint32_t, 3>{0x000000FF, 0x0000FF00, 0x00FF0000};
    put("bitfields32", f);
  }
  // Files larger than the first read of a file (4 KiB), whose rows are read straight into
  // the bitmap: bottom-up and top-down, cut short, and one whose colour table reaches past
  // the first read.
  {
    BmpFields f;
    f.width = 48, f.height = 40, f.bitCount = 24;
    f.pixels = Rows(48, 40, 24, false, [](int x, int y) { return Bgr(Colour(x, y)); });
    put("large_rgb24", f);
    f.height = -40;
    f.pixels = Rows(48, 40, 24, true, [](int x, int y) { return Bgr(Colour(x, y)); });
    put("large_rgb24_topdown", f);
    f.pixels.resize(f.pixels.size() * 2 / 3 + 5);
    put("large_rgb24_cut_short", f);
    BmpFields g;
    g.width = 300, g.height = 40, g.bitCount = 4;
    g.table = Table(16);
    g.pixels = Rows(300, 40, 4, false, [](int x, int y) { return uint32_t((x / 9 + y) % 16); });
    put("large_indexed4", g);
    g.bitCount = 8;
    g.table = Table(256);
    g.table.resize(1100, clWhite);
    g.clrUsed = 1100;
    g.width = 200;
    g.pixels = Rows(200, 40, 8, false, [](int x, int y) { return uint32_t((x + y) % 256); });
    put("large_indexed8_long_table", g);
  }
  // Run-length files with every kind of record: runs, absolute runs of odd length (padded),
  // a delta, end of line and end of bitmap.
  {
    BmpFields f;
    f.width = w, f.height = h, f.bitCount = 8, f.compression = 1;
    f.table = Table(256);
    f.pixels = {4, 7, 0, 3, 1, 2, 3, 0, 6, 9, 0, 0,  // run, absolute run (padded), run, end of line
                0, 2, 2, 1, 5, 200, 0, 0,         // delta right 2 and up 1, run, end of line
                13, 1, 0, 0, 0, 1};               // a full row, end of line, end of bitmap
    f.sizeImage = uint32_t(f.pixels.size());
    put("rle8", f);
    f.bitCount = 4, f.compression = 2;
    f.table = Table(16);
    f.pixels = {5, 0x12, 0, 5, 0x34, 0x56, 0x70, 0, 3, 0xAB, 0, 0,  // alternating run, absolute run, run
                0, 2, 1, 1, 7, 0xCD, 0, 0,                        // delta, run, end of line
                0, 1};                                            // end of bitmap
    f.sizeImage = uint32_t(f.pixels.size());
    put("rle4", f);
  }
}

// Strip seeds: mask and keyed strips of a few sizes, each once for every landscape of the
// save fuzzer (byte 6 of the file, reserved, chooses the landscape).
void StripSeeds(const fs::path& dir) {
  struct Shape {
    int w, h;
  };
  for (Shape shape : {Shape{40, 12}, Shape{9, 4}, Shape{4, 3}, Shape{6, 2}}) {
    TBitmap mask;
    mask.Reset(shape.w, shape.h, pf24bit, 24);
    for (int y = 0; y < shape.h; ++y)
      for (int x = 0; x < shape.w; ++x) {
        TColor c = (x * 3 + y * 5) % 7 < 3 ? clBlack : clWhite;
        if (x >= shape.w - 4) c = y < (x - (shape.w - 4)) ? clWhite : clBlack;  // offset code 0123
        if (x == shape.w - 5 && y == 0) c = clBlack;                            // mask form
        const uint8_t bgr[3] = {BlueOf(c), GreenOf(c), RedOf(c)};
        mask.WriteRow24(y, x, 1, bgr);
      }
    TBitmap keyed = mask;  // keyed form: aqua where the mask was white, colours elsewhere
    for (int y = 0; y < shape.h; ++y)
      for (int x = 0; x < shape.w - 5; ++x) {
        uint8_t bgr[3];
        keyed.ReadRow24(y, x, 1, bgr);
        const TColor c = bgr[0] == 0xFF ? clAqua : Colour(x, y);
        const uint8_t out[3] = {BlueOf(c), GreenOf(c), RedOf(c)};
        keyed.WriteRow24(y, x, 1, out);
      }
    if (shape.w >= 5) {
      const uint8_t aqua[3] = {BlueOf(clAqua), GreenOf(clAqua), RedOf(clAqua)};
      keyed.WriteRow24(0, shape.w - 5, 1, aqua);
    }
    const std::string size = std::to_string(shape.w) + "x" + std::to_string(shape.h);
    std::vector<std::pair<std::string, TBitmap>> variants;
    for (TPixelFormat f : {pf1bit, pf4bit}) {
      TBitmap b = mask;
      b.SetPixelFormat(f);
      variants.emplace_back("mask" + std::to_string(f == pf1bit ? 1 : 4) + "_" + size, std::move(b));
    }
    for (TPixelFormat f : {pf24bit, pf8bit}) {
      TBitmap b = keyed;
      b.SetPixelFormat(f);
      variants.emplace_back("keyed" + std::to_string(f == pf24bit ? 24 : 8) + "_" + size, std::move(b));
    }
    for (const auto& [name, bitmap] : variants) {
      std::vector<uint8_t> file = BitmapFileBytes(bitmap);
      for (uint8_t landscape = 0; landscape < 7; ++landscape) {
        file[6] = landscape;
        Put(dir / (name + "_land" + std::to_string(landscape) + ".bmp"), file);
      }
    }
  }
}

void JpegSeeds(const fs::path& dir) {
  const int w = 33, h = 21;  // not a multiple of the block size
  std::vector<uint8_t> rgb, gray, cmyk;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const TColor c = Colour(x, y);
      rgb.insert(rgb.end(), {RedOf(c), GreenOf(c), BlueOf(c)});
      gray.push_back(uint8_t((x * 7 + y * 11) & 0xFF));
      cmyk.insert(cmyk.end(), {uint8_t(255 - RedOf(c)), uint8_t(255 - GreenOf(c)), uint8_t(255 - BlueOf(c)), 200});
    }
  using Adjust = std::function<void(jpeg_compress_struct&)>;
  auto put = [&](const std::string& name, const std::vector<uint8_t>& file) { Put(dir / (name + ".jpg"), file); };

  put("baseline", jpeg_fixture::EncodeRgb(w, h, rgb));
  const std::vector<std::pair<std::string, Adjust>> variants = {
      {"quality50", [](jpeg_compress_struct& c) { jpeg_set_quality(&c, 50, TRUE); }},
      {"sampling444",
       [](jpeg_compress_struct& c) {
         for (int i = 0; i < 3; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
       }},
      {"progressive", [](jpeg_compress_struct& c) { jpeg_simple_progression(&c); }},
      {"restarts", [](jpeg_compress_struct& c) { c.restart_in_rows = 1; }},
      {"arithmetic", [](jpeg_compress_struct& c) { c.arith_code = TRUE; }},
      {"optimised", [](jpeg_compress_struct& c) { c.optimize_coding = TRUE; }},
  };
  for (const auto& [name, adjust] : variants) put(name, jpeg_fixture::EncodeRgb(w, h, rgb, adjust));
  put("gray", jpeg_fixture::EncodeGray(w, h, gray));
  put("gray_progressive", jpeg_fixture::EncodeGray(w, h, gray, [](jpeg_compress_struct& c) { jpeg_simple_progression(&c); }));
  put("cmyk_adobe", jpeg_fixture::Encode(w, h, 4, JCS_CMYK, cmyk, [](jpeg_compress_struct& c) { c.write_Adobe_marker = TRUE; }));
  put("ycck", jpeg_fixture::Encode(w, h, 4, JCS_CMYK, cmyk, [](jpeg_compress_struct& c) { jpeg_set_colorspace(&c, JCS_YCCK); }));
  put("one_pixel", jpeg_fixture::EncodeRgb(1, 1, {10, 200, 30}));
  std::vector<uint8_t> cut = jpeg_fixture::EncodeRgb(w, h, rgb);
  cut.resize(cut.size() / 2);  // ends inside its image data
  put("cut_short", cut);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const fs::path root(argv[1]);
  for (const char* sub : {"bmp", "jpeg", "strip"}) fs::create_directories(root / sub);
  BitmapSeeds(root / "bmp");
  JpegSeeds(root / "jpeg");
  StripSeeds(root / "strip");
  std::printf("%d seed files in %s\n", g_written, root.c_str());
  return 0;
}
