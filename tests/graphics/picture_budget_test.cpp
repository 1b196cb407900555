// Pictures and the memory budget: what is charged, when, and files judged before they are read.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <span>
#include <fstream>
#include <string>
#include <vector>

#include "errors/errors.h"
#include "graphics/bitmap_file/bmp_io.h"
#include "graphics/jpeg/jpeg_image.h"
#include "graphics/memory/memory_budget.h"
#include "graphics/model/bitmap.h"
#include "graphics/picture.h"
#include "support/bmp_builder.h"
#include "support/error_of.h"
#include "support/jpeg_fixture.h"
#include "support/limit_guards.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class PictureBudget : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = MemoryChargedBytes();
  }
  std::string Put(const std::string& name, const std::vector<uint8_t>& bytes) { return dir_.Put(name, bytes); }
  // A file of size bytes that begins with head; the rest is a hole, so it takes no disk.
  std::string PutSparse(const std::string& name, const std::vector<uint8_t>& head, uint64_t size) {
    const std::string path = Put(name, head);
    std::error_code ec;
    std::filesystem::resize_file(path, size, ec);
    EXPECT_FALSE(ec) << ec.message();
    return path;
  }
  uint64_t Charged() const { return MemoryChargedBytes() - base_; }

  test_support::TempFolder dir_{"picture-budget"};
  uint64_t base_ = 0;
  support::MemoryBudgetGuard budget_;
};

// A run-length file declaring width x height whose data are count "move by nothing" steps:
// a file of any size that draws no pixel.
std::vector<uint8_t> IdleRunLength(int width, int height, size_t count) {
  return bmptest::RunLength8(width, height, {clBlack, clWhite}).Idle(count).Run(1, 1).File();  // one white pixel
}

using jpeg_fixture::DeclaredJpeg;

TEST_F(PictureBudget, BitmapsChargeTheirPixelsAndTheirCopiesAndGiveThemBack) {
  {
    TBitmap a;
    a.Reset(100, 10, pf24bit, 24);
    EXPECT_EQ(a.Stride() * 10, Charged());
    TBitmap copy(a);
    EXPECT_EQ(2 * a.Stride() * 10, Charged());
    TBitmap moved(std::move(copy));
    EXPECT_EQ(2 * a.Stride() * 10, Charged()) << "a move takes nothing more";
    moved.SetPixelFormat(pf4bit);
    EXPECT_EQ(a.Stride() * 10 + TBitmap::RowBytes(100, 4) * 10, Charged()) << "the old pixels are given back";
  }
  EXPECT_EQ(0u, Charged());
}

TEST_F(PictureBudget, PicturesPastTheBudgetFailWithTheMessageBeforeTakingMemory) {
  SetMemoryBudgetBytes(base_ + (16 << 20));
  struct Case {
    const char* name;
    std::string path;
    std::function<void(const std::string&)> load;
  };
  const auto bitmap = [](const std::string& path) { TBitmap().LoadFromFile(path); };
  const auto landscape = [](const std::string& path) {
    TPicture picture;
    picture.LoadFromFile(path);
    TBitmap().Assign(*picture.Graphic());
  };
  bmptest::BmpFields strip;
  strip.width = 18000, strip.height = 19000, strip.bitCount = 1, strip.table = {clBlack, clWhite};
  const std::vector<Case> cases = {
      {"strip of 1 bit declaring 18000 x 19000", Put("a.qx1", bmptest::BuildBmp(strip)), bitmap},
      {"24-bit header declaring 16000 x 16000", Put("b.bmp", bmptest::Declared(16000, 16000)), landscape},
      {"run-length file declaring 16383 x 16383", Put("c.qx1", IdleRunLength(16383, 16383, 250)), bitmap},
      {"JPEG declaring 16000 x 16000", Put("d.jpg", DeclaredJpeg(16000, 16000)), landscape},
      // 12 MB of pixels fit; the decoder's 12 MB of coefficients beside them do not.
      {"progressive JPEG whose coefficients exceed the budget",
       Put("e.jpg", jpeg_fixture::EncodeRgb(2000, 2000, std::vector<uint8_t>(2000 * 2000 * 3, 0x40),
                                            [](jpeg_compress_struct& c) { jpeg_simple_progression(&c); })),
       landscape},
  };
  const std::string baseline = Put("f.jpg", jpeg_fixture::EncodeRgb(2000, 2000, std::vector<uint8_t>(2000 * 2000 * 3, 0x40)));
  EXPECT_EQ("", test_support::ErrorOf([&] { landscape(baseline); })) << "the same picture in one scan fits";
  for (const Case& c : cases) {
    EXPECT_EQ("Systemressourcen erschöpft.", test_support::ErrorOf([&] { c.load(c.path); })) << c.name;
    EXPECT_EQ(0u, Charged()) << c.name << ": a refused picture keeps nothing charged";
  }
  EXPECT_LT(fs::file_size(cases[3].path), 3000u);
}

TEST_F(PictureBudget, ARunLengthFileIsHeldOnceBesideItsBitmap) {
  const std::vector<uint8_t> file = IdleRunLength(64, 32, 1 << 18);  // 1 MiB of data
  const std::string path = Put("idle.qx1", file);
  TBitmap b;
  b.LoadFromFile(path);
  EXPECT_EQ(file, b.RleFile());
  EXPECT_EQ(file.size() + b.Stride() * 32, Charged()) << "the file's bytes once, and the pixels";
  b.Changed();
  EXPECT_EQ(b.Stride() * 32, Charged());
}

TEST_F(PictureBudget, FilesAreJudgedOnTheirFirstBytesNotReadWhole) {
  SetMemoryBudgetBytes(base_ + (1 << 20));  // far less than the files: a whole read would fail differently
  const uint64_t huge = uint64_t(3) << 30;
  struct Case {
    const char* name;
    std::string path;
    std::function<void(const std::string&)> load;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"bitmap not beginning BM", PutSparse("x.bmp", {'X', 'X'}, huge),
       [](const std::string& p) { TBitmap().LoadFromFile(p); }, "Bitmap ist ungültig"},
      {"JPEG not beginning with its image marker", PutSparse("x.jpg", {'X', 'X'}, huge),
       [](const std::string& p) { TPicture().LoadFromFile(p); }, "JPEG-Fehler #53"},
      {"icon", PutSparse("x.ico", {0, 0, 1, 0}, huge), [](const std::string& p) {
         TPicture picture;
         picture.LoadFromFile(p);
         TBitmap().Assign(*picture.Graphic());
       },
       "TIcon kann nicht zu TBitmap zugewiesen werden"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.message, test_support::ErrorOf([&] { c.load(c.path); })) << c.name;
    EXPECT_EQ(0u, Charged()) << c.name;
  }
}

// A file cut short loads, and the rows it never reaches take no memory: the pixel memory of
// a header declaring 16000 x 16000 at 24 bits (768 MB) is charged but never touched.
TEST_F(PictureBudget, AFileCutShortLoadsWithoutTouchingTheRowsItLacks) {
  SetMemoryBudgetBytes(base_ + (uint64_t(1) << 30));
  const std::string path = Put("short.bmp", bmptest::Declared(16000, 16000));
  TBitmap b;
  b.LoadFromFile(path);
  EXPECT_EQ(b.Stride() * 16000, Charged());
  EXPECT_EQ(0u, b.ScanLine(0)[0]);
  EXPECT_EQ(0u, b.ScanLine(15999)[16000 * 3 - 1]);
  EXPECT_EQ(0u, b.ScanLine(8000)[100]);
}

TEST_F(PictureBudget, EncodingToASinkGivesTheSameFileWithoutHoldingIt) {
  TBitmap b;
  b.Reset(700, 500, pf24bit, 24);
  uint32_t noise = 12345;  // noise encodes to far more than one chunk
  for (int y = 0; y < 500; ++y)
    for (size_t i = 0; i < b.Stride(); ++i) {
      noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
      b.ScanLine(y)[i] = uint8_t(noise);
    }
  const std::vector<uint8_t> whole = TJPEGImage::Encode(b);
  ASSERT_GT(whole.size(), size_t(1) << 18) << "more than one chunk";
  std::vector<uint8_t> streamed;
  uint64_t mostCharged = 0;
  TJPEGImage::EncodeTo(b, [&](std::span<const uint8_t> piece) {
    mostCharged = std::max(mostCharged, Charged());
    streamed.insert(streamed.end(), piece.begin(), piece.end());
  });
  EXPECT_EQ(whole, streamed);
  EXPECT_LE(mostCharged, b.Stride() * 500 + (uint64_t(1) << 18)) << "the bitmap and one chunk";

  // A sink that fails ends the encoding with its own error.
  EXPECT_EQ("Stream-Schreibfehler", test_support::ErrorOf([&] {
              TJPEGImage::EncodeTo(b, [](std::span<const uint8_t>) { errors::ThrowWriteError(); });
            }));
}

}  // namespace
