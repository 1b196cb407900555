#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <jerror.h>

#include "errors/errors.h"
#include "graphics/jpeg/jpeg_image.h"
#include "graphics/model/bitmap.h"
#include "support/error_of.h"
#include "support/jpeg_decode.h"
#include "support/jpeg_fixture.h"
#include "support/limit_guards.h"

namespace {

using jpeg_fixture::kQuadrants;

std::string JpegMessage(int code) { return "JPEG-Fehler #" + std::to_string(code); }

// Odd sizes: rows of a 24-bit bitmap then carry padding, and the picture ends inside a block.
constexpr int kOddWidth = 37;
constexpr int kOddHeight = 29;

// Smooth colours that differ in every channel, as RGB rows.
std::vector<uint8_t> GradientRgb(int width, int height) {
  std::vector<uint8_t> rgb;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      rgb.insert(rgb.end(), {uint8_t(20 + x * 200 / width), uint8_t(30 + y * 200 / height),
                             uint8_t(220 - (x + y) * 100 / (width + height))});
  return rgb;
}

std::vector<uint8_t> GradientGray(int width, int height) {
  std::vector<uint8_t> gray;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) gray.push_back(uint8_t(10 + x * 180 / width + y * 60 / height));
  return gray;
}

struct Rgb {
  int r, g, b;
};

// The colour of a pixel read straight from the rows: 24-bit B,G,R or an 8-bit palette index.
Rgb PixelOf(const TBitmap& bitmap, int x, int y) {
  const uint8_t* row = bitmap.ScanLine(y);
  if (bitmap.PixelFormat() == pf8bit) {
    const TRGBQuad q = bitmap.Palette().at(row[x]);
    return {q.rgbRed, q.rgbGreen, q.rgbBlue};
  }
  return {row[3 * x + 2], row[3 * x + 1], row[3 * x]};
}

// Mean colour of the 8 x 8 pixels around (cx, cy).
Rgb MeanAround(const TBitmap& bitmap, int cx, int cy) {
  int r = 0, g = 0, b = 0;
  for (int y = cy - 4; y < cy + 4; ++y)
    for (int x = cx - 4; x < cx + 4; ++x) {
      const Rgb p = PixelOf(bitmap, x, y);
      r += p.r, g += p.g, b += p.b;
    }
  return {r / 64, g / 64, b / 64};
}

void ExpectNear(Rgb actual, const uint8_t* expected, int tolerance, const std::string& where) {
  EXPECT_NEAR(actual.r, expected[0], tolerance) << where;
  EXPECT_NEAR(actual.g, expected[1], tolerance) << where;
  EXPECT_NEAR(actual.b, expected[2], tolerance) << where;
}

// The quadrant centres of a 64 x 64 picture compared with the quadrant colours.
void ExpectQuadrants(const TBitmap& bitmap, const jpeg_fixture::Quadrants& quadrants, int tolerance) {
  ASSERT_EQ(bitmap.Width(), 64);
  ASSERT_EQ(bitmap.Height(), 64);
  const int centres[4][2] = {{16, 16}, {48, 16}, {16, 48}, {48, 48}};
  for (int q = 0; q < 4; ++q)
    ExpectNear(MeanAround(bitmap, centres[q][0], centres[q][1]), quadrants.colors[q], tolerance,
               "quadrant " + std::to_string(q));
}

// Restores the process-wide display depth and bitmap size bound after each test.
class JpegTest : public ::testing::Test {
 protected:
  void TearDown() override { SetDisplayBitsPerPixel(savedDisplayBits_); }

 private:
  int savedDisplayBits_ = DisplayBitsPerPixel();
  support::MaxBitmapBytesGuard maxBytes_;
};

// ---- reading the header -------------------------------------------------------------

TEST_F(JpegTest, load_reads_size_and_components_and_keeps_the_bytes) {
  const auto colour = jpeg_fixture::EncodeRgb(kOddWidth, kOddHeight, GradientRgb(kOddWidth, kOddHeight));
  TJPEGImage jpeg;
  jpeg.LoadFromBytes(colour);
  EXPECT_EQ(jpeg.Width(), kOddWidth);
  EXPECT_EQ(jpeg.Height(), kOddHeight);
  EXPECT_EQ(jpeg.Components(), 3);
  EXPECT_EQ(std::vector<uint8_t>(jpeg.Data().begin(), jpeg.Data().end()), colour);
  EXPECT_FALSE(jpeg.Empty());

  jpeg.LoadFromBytes(jpeg_fixture::EncodeGray(8, 5, GradientGray(8, 5)));
  EXPECT_EQ(jpeg.Components(), 1);
  EXPECT_EQ(jpeg.Width(), 8);
  EXPECT_EQ(jpeg.Height(), 5);
}

TEST_F(JpegTest, empty_file_loads_as_empty_picture_and_fails_only_when_decoded) {
  TJPEGImage jpeg;
  ASSERT_NO_THROW(jpeg.LoadFromBytes({}));
  EXPECT_TRUE(jpeg.Empty());
  EXPECT_EQ(jpeg.Width(), 0);

  // The target keeps what it held: decoding builds the new picture apart.
  TBitmap target;
  target.Reset(3, 2, pf24bit, 24);
  target.ScanLine(1)[4] = 0x5A;
  EXPECT_EQ(test_support::ErrorOf<EJPEG>([&] { jpeg.DecodeTo(target); }), JpegMessage(JERR_INPUT_EMPTY));  // #42
  EXPECT_EQ(target.Width(), 3);
  EXPECT_EQ(target.PixelFormat(), pf24bit);
  EXPECT_EQ(target.ScanLine(1)[4], 0x5A);
}

TEST_F(JpegTest, unreadable_header_raises_message_code_and_keeps_previous_picture) {
  // A Windows bitmap file: "BM" where the start-of-image marker should be.
  const std::vector<uint8_t> bitmapFile = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0};
  const std::vector<uint8_t> noImage = {0xFF, 0xD8, 0xFF, 0xD9};  // start of image, end of image
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int code;
  };
  const Case cases[] = {
      {"bitmap file", bitmapFile, JERR_NO_SOI},  // #53
      {"markers without an image", noImage, JERR_NO_IMAGE},
  };
  const auto previous = jpeg_fixture::EncodeGray(8, 8, GradientGray(8, 8));
  for (const Case& c : cases) {
    TJPEGImage jpeg;
    jpeg.LoadFromBytes(previous);
    EXPECT_EQ(test_support::ErrorOf<EJPEG>([&] { jpeg.LoadFromBytes(c.bytes); }), JpegMessage(c.code)) << c.name;
    EXPECT_EQ(std::vector<uint8_t>(jpeg.Data().begin(), jpeg.Data().end()), previous) << c.name;
    EXPECT_EQ(jpeg.Width(), 8) << c.name;
  }
}

// ---- decoding -----------------------------------------------------------------------

TEST_F(JpegTest, colour_jpeg_decodes_to_24_bit_rows_from_the_top_in_blue_green_red) {
  const auto file = jpeg_fixture::EncodeRgb(kOddWidth, kOddHeight, GradientRgb(kOddWidth, kOddHeight));
  const TBitmap bitmap = test_support::DecodeJpeg(file);
  ASSERT_EQ(bitmap.PixelFormat(), pf24bit);
  ASSERT_EQ(bitmap.Width(), kOddWidth);
  ASSERT_EQ(bitmap.Height(), kOddHeight);
  EXPECT_TRUE(bitmap.Palette().empty());

  // A baseline file decodes to exactly what libjpeg's plain decoder gives.
  const jpeg_fixture::Decoded reference = jpeg_fixture::DecodeRgb(file);
  for (int y = 0; y < kOddHeight; ++y)
    for (int x = 0; x < kOddWidth; ++x) {
      const uint8_t* want = &reference.rgb[(size_t(y) * kOddWidth + x) * 3];
      const Rgb got = PixelOf(bitmap, x, y);
      ASSERT_TRUE(got.r == want[0] && got.g == want[1] && got.b == want[2]) << "pixel " << x << "," << y;
    }
}

TEST_F(JpegTest, quadrants_keep_their_place_and_colour) {
  const TBitmap bitmap = test_support::DecodeJpeg(jpeg_fixture::EncodeRgb(64, 64, kQuadrants.Rgb(64, 64)));
  ExpectQuadrants(bitmap, kQuadrants, 3);
}

TEST_F(JpegTest, progressive_jpeg_decodes_close_to_its_source) {
  const auto file = jpeg_fixture::EncodeRgb(64, 64, kQuadrants.Rgb(64, 64),
                                            [](jpeg_compress_struct& c) { jpeg_simple_progression(&c); });
  const TBitmap bitmap = test_support::DecodeJpeg(file);
  EXPECT_EQ(bitmap.PixelFormat(), pf24bit);
  ExpectQuadrants(bitmap, kQuadrants, 3);
}

TEST_F(JpegTest, grayscale_jpeg_decodes_to_8_bit_with_grey_palette) {
  const auto file = jpeg_fixture::EncodeGray(kOddWidth, kOddHeight, GradientGray(kOddWidth, kOddHeight));
  const TBitmap bitmap = test_support::DecodeJpeg(file);
  ASSERT_EQ(bitmap.PixelFormat(), pf8bit);
  ASSERT_EQ(bitmap.Width(), kOddWidth);
  ASSERT_EQ(bitmap.Height(), kOddHeight);
  ASSERT_FALSE(bitmap.Palette().empty());
  EXPECT_LE(bitmap.Palette().size(), 236u);
  for (const TRGBQuad& q : bitmap.Palette()) {
    EXPECT_EQ(q.rgbRed, q.rgbGreen);
    EXPECT_EQ(q.rgbRed, q.rgbBlue);
  }
  // 236 grey levels stand in for 256: each pixel within a level of the plain decode.
  const jpeg_fixture::Decoded reference = jpeg_fixture::DecodeRgb(file);
  for (int y = 0; y < kOddHeight; ++y)
    for (int x = 0; x < kOddWidth; ++x) {
      ASSERT_LT(bitmap.ScanLine(y)[x], bitmap.Palette().size());
      ASSERT_NEAR(PixelOf(bitmap, x, y).r, reference.rgb[(size_t(y) * kOddWidth + x) * 3], 2) << x << "," << y;
    }
}

TEST_F(JpegTest, display_of_8_bits_reduces_every_jpeg_to_236_colours) {
  SetDisplayBitsPerPixel(8);
  const TBitmap bitmap = test_support::DecodeJpeg(jpeg_fixture::EncodeRgb(64, 64, kQuadrants.Rgb(64, 64)));
  ASSERT_EQ(bitmap.PixelFormat(), pf8bit);
  ASSERT_FALSE(bitmap.Palette().empty());
  EXPECT_LE(bitmap.Palette().size(), 236u);
  ExpectQuadrants(bitmap, kQuadrants, 6);

  SetDisplayBitsPerPixel(16);
  EXPECT_EQ(test_support::DecodeJpeg(jpeg_fixture::EncodeRgb(16, 16, kQuadrants.Rgb(16, 16))).PixelFormat(), pf24bit);
}

TEST_F(JpegTest, file_cut_short_decodes_its_first_rows) {
  const auto full = jpeg_fixture::EncodeRgb(256, 256, GradientRgb(256, 256));
  const std::vector<uint8_t> cut(full.begin(), full.begin() + full.size() * 6 / 10);
  const TBitmap whole = test_support::DecodeJpeg(full);
  TBitmap part;
  ::testing::internal::CaptureStderr();
  EXPECT_NO_THROW(part = test_support::DecodeJpeg(cut));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "libjpeg's warning reached the console";
  ASSERT_EQ(part.Width(), 256);
  ASSERT_EQ(part.Height(), 256);
  const auto sameRow = [&](int y) { return std::equal(part.ScanLine(y), part.ScanLine(y) + 256 * 3, whole.ScanLine(y)); };
  for (int y = 0; y < 64; ++y) EXPECT_TRUE(sameRow(y)) << "row " << y;
  EXPECT_FALSE(sameRow(255)) << "the cut left the last row whole";
}

// Four-component files: inks as libjpeg delivers them. With an Adobe marker they are
// stored inverted (255 = no ink), so red = C * K / 255 on the stored values.
TEST_F(JpegTest, cmyk_and_ycck_jpegs_decode_to_their_rgb_colours) {
  // Stored (inverted) inks C, M, Y, K of each quadrant and the colour they stand for.
  const uint8_t inverted[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {255, 255, 255, 128}, {200, 100, 50, 204}};
  const jpeg_fixture::Quadrants expected{{{255, 0, 0}, {0, 255, 0}, {128, 128, 128}, {160, 80, 40}}};
  struct Case {
    const char* name;
    J_COLOR_SPACE stored;
    bool adobeMarker;  // without it the inks are plain: 0 = no ink
  };
  const Case cases[] = {
      {"Adobe CMYK", JCS_CMYK, true},
      {"YCCK", JCS_YCCK, true},
      {"CMYK without Adobe marker", JCS_CMYK, false},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> cmyk;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const uint8_t* inks = inverted[(y >= 32 ? 2 : 0) + (x >= 32 ? 1 : 0)];
        for (int i = 0; i < 4; ++i) cmyk.push_back(c.adobeMarker ? inks[i] : uint8_t(255 - inks[i]));
      }
    const auto file = jpeg_fixture::Encode(64, 64, 4, JCS_CMYK, cmyk, [&](jpeg_compress_struct& info) {
      jpeg_set_colorspace(&info, c.stored);
      info.write_Adobe_marker = c.adobeMarker;
    });
    SCOPED_TRACE(c.name);
    TJPEGImage jpeg;
    jpeg.LoadFromBytes(file);
    EXPECT_EQ(jpeg.Components(), 4);
    TBitmap bitmap;
    jpeg.DecodeTo(bitmap);
    EXPECT_EQ(bitmap.PixelFormat(), pf24bit);
    ExpectQuadrants(bitmap, expected, 3);
  }
}

TEST_F(JpegTest, cmyk_jpeg_on_8_bit_display_gets_rgb_palette) {
  SetDisplayBitsPerPixel(8);
  std::vector<uint8_t> cmyk;  // Adobe inverted inks: left half red, right half green
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) cmyk.insert(cmyk.end(), {uint8_t(x < 32 ? 255 : 0), uint8_t(x < 32 ? 0 : 255), 0, 255});
  const TBitmap bitmap = test_support::DecodeJpeg(jpeg_fixture::Encode(64, 64, 4, JCS_CMYK, cmyk));
  ASSERT_EQ(bitmap.PixelFormat(), pf8bit);
  EXPECT_LE(bitmap.Palette().size(), 236u);
  const jpeg_fixture::Quadrants expected{{{255, 0, 0}, {0, 255, 0}, {255, 0, 0}, {0, 255, 0}}};
  ExpectQuadrants(bitmap, expected, 12);
}

// ---- bounds on memory and bad data ---------------------------------------------------

// The offset of the frame header's height field (after FF C0/C2, length and precision).
size_t FrameSizeOffset(const std::vector<uint8_t>& file) {
  for (size_t i = 2; i + 9 < file.size(); ++i)
    if (file[i] == 0xFF && (file[i + 1] == 0xC0 || file[i + 1] == 0xC2)) return i + 5;
  ADD_FAILURE() << "no frame header";
  return 0;
}

TEST_F(JpegTest, picture_too_large_for_a_bitmap_is_refused_before_decoding) {
  auto file = jpeg_fixture::EncodeRgb(16, 16, kQuadrants.Rgb(16, 16));
  const size_t at = FrameSizeOffset(file);
  // Height and width 60000 (0xEA60), big-endian: 10.8 GB at 24 bits.
  file[at] = 0xEA, file[at + 1] = 0x60, file[at + 2] = 0xEA, file[at + 3] = 0x60;
  TJPEGImage jpeg;
  jpeg.LoadFromBytes(file);
  EXPECT_EQ(jpeg.Width(), 60000);
  TBitmap bitmap;
  EXPECT_EQ(test_support::ErrorOf<EOutOfResources>([&] { jpeg.DecodeTo(bitmap); }), "Systemressourcen erschöpft.");
  EXPECT_TRUE(bitmap.Empty());
}

TEST_F(JpegTest, decoder_buffers_beyond_the_bitmap_bound_fail_with_jpeg_error) {
  // A progressive file keeps 2 bytes per pixel of coefficients while decoding, twice the
  // 8-bit bitmap; a bound between the two lets the bitmap fit but not the coefficients.
  const auto file = jpeg_fixture::EncodeGray(256, 256, GradientGray(256, 256),
                                             [](jpeg_compress_struct& c) { jpeg_simple_progression(&c); });
  TBitmap::SetMaxBitmapBytes(100000);
  EXPECT_EQ(test_support::ErrorOf<EJPEG>([&] { test_support::DecodeJpeg(file); }), JpegMessage(JERR_NO_BACKING_STORE));
  TBitmap::SetMaxBitmapBytes(1000000);
  EXPECT_EQ(test_support::DecodeJpeg(file).Height(), 256);
}

TEST_F(JpegTest, damaged_files_decode_or_raise_a_jpeg_error) {
  TBitmap::SetMaxBitmapBytes(4u << 20);  // damaged sizes must not make the test slow
  const std::vector<uint8_t> sources[] = {
      jpeg_fixture::EncodeRgb(48, 40, GradientRgb(48, 40)),
      jpeg_fixture::EncodeRgb(48, 40, GradientRgb(48, 40),
                              [](jpeg_compress_struct& c) { jpeg_simple_progression(&c); }),
      jpeg_fixture::EncodeGray(40, 24, GradientGray(40, 24)),
  };
  std::mt19937 random(20240611);
  int decoded = 0, refused = 0;
  for (int round = 0; round < 600; ++round) {
    std::vector<uint8_t> file = sources[round % 3];
    const int changes = 1 + int(random() % 4);
    for (int i = 0; i < changes; ++i) file[random() % file.size()] = uint8_t(random());
    if (round % 5 == 0) file.resize(random() % file.size());
    try {
      TJPEGImage jpeg;
      jpeg.LoadFromBytes(file);
      TBitmap bitmap;
      jpeg.DecodeTo(bitmap);
      ASSERT_EQ(bitmap.Width(), jpeg.Width()) << "round " << round;
      ASSERT_EQ(bitmap.Height(), jpeg.Height()) << "round " << round;
      ++decoded;
    } catch (const EJPEG&) {
      ++refused;
    } catch (const EOutOfResources&) {
      ++refused;
    }
  }
  // Both outcomes occur, so the damage reached headers as well as image data.
  EXPECT_GT(decoded, 0);
  EXPECT_GT(refused, 0);
}

// ---- encoding -----------------------------------------------------------------------

// The marker segments of a JPEG file up to its first scan.
struct Segments {
  bool startsWithSoi = false;
  std::vector<uint8_t> app0;           // payload of the first APP0
  std::vector<uint8_t> frameMarkers;   // the second byte of every SOFn marker
  std::vector<uint8_t> frame;          // payload of the first SOFn
  std::vector<std::vector<uint8_t>> dqt;  // payloads of all DQT segments
};

Segments ReadSegments(const std::vector<uint8_t>& file) {
  Segments s;
  s.startsWithSoi = file.size() >= 2 && file[0] == 0xFF && file[1] == 0xD8;
  size_t at = 2;
  while (at + 4 <= file.size() && file[at] == 0xFF) {
    const uint8_t marker = file[at + 1];
    const size_t length = size_t(file[at + 2]) << 8 | file[at + 3];  // includes its own 2 bytes
    if (length < 2 || at + 2 + length > file.size()) break;
    const std::vector<uint8_t> payload(file.begin() + at + 4, file.begin() + at + 2 + length);
    if (marker == 0xE0 && s.app0.empty()) s.app0 = payload;
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      s.frameMarkers.push_back(marker);
      if (s.frame.empty()) s.frame = payload;
    }
    if (marker == 0xDB) s.dqt.push_back(payload);
    if (marker == 0xDA) break;  // start of scan
    at += 2 + length;
  }
  return s;
}

// Zigzag position k holds the coefficient at natural (row-major) position kZigzag[k].
constexpr int kZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                             12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                             35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                             58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// Table number -> 64 values in file (zigzag) order, from every DQT segment.
std::vector<std::vector<int>> TablesInFile(const Segments& s) {
  std::vector<std::vector<int>> tables(4);
  for (const auto& dqt : s.dqt) {
    size_t at = 0;
    while (at < dqt.size()) {
      const int precision = dqt[at] >> 4, id = dqt[at] & 15;
      ++at;
      std::vector<int> values;
      for (int k = 0; k < 64 && at < dqt.size(); ++k) {
        values.push_back(precision ? dqt[at] << 8 | dqt[at + 1] : dqt[at]);
        at += precision ? 2 : 1;
      }
      if (id < 4) tables[size_t(id)] = values;
    }
  }
  return tables;
}

// The tables libjpeg's defaults give at quality 90 (baseline), in file order.
std::vector<std::vector<int>> Quality90Tables() {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  info.in_color_space = JCS_RGB;
  info.input_components = 3;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  std::vector<std::vector<int>> tables(4);
  for (int id = 0; id < 2; ++id)
    for (int k = 0; k < 64; ++k) tables[size_t(id)].push_back(info.quant_tbl_ptrs[id]->quantval[kZigzag[k]]);
  jpeg_destroy_compress(&info);
  return tables;
}

// Every stored byte of every row, to show that encoding leaves the bitmap alone.
std::vector<uint8_t> RowBytes(const TBitmap& bitmap) {
  std::vector<uint8_t> bytes;
  for (int y = 0; y < bitmap.Height(); ++y) bytes.insert(bytes.end(), bitmap.ScanLine(y), bitmap.ScanLine(y) + bitmap.Stride());
  return bytes;
}

TBitmap GradientBitmap24(int width, int height) {
  const auto rgb = GradientRgb(width, height);
  TBitmap bitmap;
  bitmap.Reset(width, height, pf24bit, 24);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
      uint8_t* q = bitmap.ScanLine(y) + 3 * x;
      q[0] = p[2], q[1] = p[1], q[2] = p[0];
    }
  return bitmap;
}

TEST_F(JpegTest, bitmap_without_image_encodes_to_no_bytes) {
  EXPECT_TRUE(TJPEGImage::Encode(TBitmap()).empty());
  TBitmap noRows;
  noRows.Reset(7, 0, pf24bit, 24);
  EXPECT_TRUE(TJPEGImage::Encode(noRows).empty());
}

// libjpeg's defaults at quality 90 (baseline) for these red, green, blue rows.
std::vector<uint8_t> Quality90File(int width, int height, const std::vector<uint8_t>& rgb) {
  return jpeg_fixture::EncodeRgb(width, height, rgb, [](jpeg_compress_struct& c) { jpeg_set_quality(&c, 90, TRUE); });
}

TEST_F(JpegTest, encoded_24_bit_bitmap_decodes_back_close_and_bitmap_is_unchanged) {
  const TBitmap bitmap = GradientBitmap24(kOddWidth, kOddHeight);
  const std::vector<uint8_t> before = RowBytes(bitmap);
  const auto file = TJPEGImage::Encode(bitmap);
  EXPECT_EQ(RowBytes(bitmap), before);
  EXPECT_EQ(bitmap.PixelFormat(), pf24bit);
  // Byte for byte what libjpeg makes of the same picture given as red, green, blue rows.
  EXPECT_EQ(file, Quality90File(kOddWidth, kOddHeight, GradientRgb(kOddWidth, kOddHeight)));

  const jpeg_fixture::Decoded back = jpeg_fixture::DecodeRgb(file);
  ASSERT_EQ(back.width, kOddWidth);
  ASSERT_EQ(back.height, kOddHeight);
  const auto source = GradientRgb(kOddWidth, kOddHeight);
  int worst = 0;
  for (size_t i = 0; i < source.size(); ++i) worst = std::max(worst, std::abs(int(back.rgb[i]) - int(source[i])));
  EXPECT_LE(worst, 8);
}

TEST_F(JpegTest, encoded_file_is_baseline_jfif_with_quality_90_tables) {
  const auto file = TJPEGImage::Encode(GradientBitmap24(kOddWidth, kOddHeight));
  const Segments s = ReadSegments(file);
  EXPECT_TRUE(s.startsWithSoi);
  ASSERT_GE(s.app0.size(), 5u);
  EXPECT_EQ(std::string(s.app0.begin(), s.app0.begin() + 5), std::string("JFIF\0", 5));
  // One frame, baseline (FF C0), not progressive (FF C2).
  ASSERT_EQ(s.frameMarkers, std::vector<uint8_t>{0xC0});
  // Frame: precision, height, width, component count.
  ASSERT_GE(s.frame.size(), 6u);
  EXPECT_EQ(s.frame[0], 8);
  EXPECT_EQ(s.frame[1] << 8 | s.frame[2], kOddHeight);
  EXPECT_EQ(s.frame[3] << 8 | s.frame[4], kOddWidth);
  EXPECT_EQ(s.frame[5], 3);
  EXPECT_EQ(TablesInFile(s), Quality90Tables());
  EXPECT_EQ(file.size() >= 2 ? file[file.size() - 2] << 8 | file.back() : 0, 0xFFD9);  // ends with EOI
}

// Indexed, 1-bit and 32-bit bitmaps encode as the 24-bit colours they show.
TEST_F(JpegTest, bitmaps_of_other_formats_encode_with_their_colours) {
  struct Case {
    const char* name;
    TPixelFormat format;
    int bitCount;
  };
  const Case cases[] = {{"8-bit palette", pf8bit, 8}, {"1-bit palette", pf1bit, 1}, {"32-bit", pf32bit, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 1-bit pictures hold two colours: the left quadrants' colours fill their halves.
    jpeg_fixture::Quadrants expected = kQuadrants;
    if (c.format == pf1bit) std::copy_n(&kQuadrants.colors[0][0], 6, &expected.colors[2][0]);
    TBitmap bitmap;
    bitmap.Reset(kOddWidth, kOddHeight, c.format, c.bitCount);
    if (c.format != pf32bit) {
      std::vector<TRGBQuad> palette;
      for (const auto& rgb : expected.colors) palette.push_back(TRGBQuad{rgb[2], rgb[1], rgb[0], 0});
      if (c.format == pf1bit) palette.resize(2);
      bitmap.SetPalette(palette);
    }
    for (int y = 0; y < kOddHeight; ++y) {
      uint8_t* row = bitmap.ScanLine(y);
      for (int x = 0; x < kOddWidth; ++x) {
        const bool right = x >= kOddWidth / 2;
        const int quadrant = (y >= kOddHeight / 2 ? 2 : 0) + (right ? 1 : 0);
        const uint8_t* rgb = expected.colors[quadrant];
        switch (c.format) {
          case pf8bit: row[x] = uint8_t(quadrant); break;
          case pf1bit: if (right) row[x / 8] |= uint8_t(0x80 >> (x % 8)); break;
          default: row[4 * x] = rgb[2], row[4 * x + 1] = rgb[1], row[4 * x + 2] = rgb[0];
        }
      }
    }
    const std::vector<uint8_t> before = RowBytes(bitmap);
    const auto file = TJPEGImage::Encode(bitmap);
    EXPECT_EQ(RowBytes(bitmap), before);
    EXPECT_EQ(bitmap.PixelFormat(), c.format);
    EXPECT_EQ(file, Quality90File(kOddWidth, kOddHeight, expected.Rgb(kOddWidth, kOddHeight)));
  }
}

TEST_F(JpegTest, bitmap_wider_than_jpeg_allows_raises_jpeg_error) {
  TBitmap wide;
  wide.Reset(65501, 1, pf24bit, 24);
  EXPECT_EQ(test_support::ErrorOf<EJPEG>([&] { TJPEGImage::Encode(wide); }), JpegMessage(JERR_IMAGE_TOO_BIG));
}

}  // namespace
