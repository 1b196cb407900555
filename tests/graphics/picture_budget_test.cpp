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
#include "graphics/bitmap.h"
#include "graphics/bmp_io.h"
#include "graphics/jpeg_image.h"
#include "graphics/memory_budget.h"
#include "graphics/picture.h"
#include "support/bmp_builder.h"
#include "support/jpeg_fixture.h"
#include "support/limit_guards.h"

namespace {

namespace fs = std::filesystem;

class PictureBudget : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vk-picture-budget-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    base_ = MemoryChargedBytes();
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Put(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }
  // A file of size bytes that begins with head; the rest is a hole, so it takes no disk.
  std::string PutSparse(const std::string& name, const std::vector<uint8_t>& head, uint64_t size) {
    const std::string path = Put(name, head);
    EXPECT_EQ(0, ::truncate(path.c_str(), off_t(size)));
    return path;
  }
  uint64_t Charged() const { return MemoryChargedBytes() - base_; }

  fs::path dir_;
  uint64_t base_ = 0;
  support::MemoryBudgetGuard budget_;
};

std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Exception& e) {
    return e.what();
  }
  return "";
}

// A run-length file declaring width x height whose data are count "move by nothing" steps:
// a file of any size that draws no pixel.
std::vector<uint8_t> IdleRunLength(int width, int height, size_t count) {
  bmptest::BmpFields f;
  f.width = width;
  f.height = height;
  f.bitCount = 8;
  f.compression = 1;
  f.table = {clBlack, clWhite};
  f.clrUsed = 2;
  for (size_t i = 0; i < count; ++i) f.pixels.insert(f.pixels.end(), {0, 2, 0, 0});
  f.pixels.insert(f.pixels.end(), {1, 1, 0, 1});  // one white pixel, end of picture
  return bmptest::BuildBmp(f);
}

// A JPEG of 16 x 16 grey pixels whose frame header claims width x height: a file of a few
// hundred bytes that decodes, cut short, to a picture of that size.
std::vector<uint8_t> DeclaredJpeg(int width, int height) {
  std::vector<uint8_t> file = jpeg_fixture::EncodeGray(16, 16, std::vector<uint8_t>(256, 0x80));
  for (size_t i = 0; i + 8 < file.size(); ++i) {
    if (file[i] == 0xFF && file[i + 1] == 0xC0) {
      file[i + 5] = uint8_t(height >> 8), file[i + 6] = uint8_t(height);
      file[i + 7] = uint8_t(width >> 8), file[i + 8] = uint8_t(width);
      return file;
    }
  }
  ADD_FAILURE() << "no frame header";
  return file;
}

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
  EXPECT_EQ("", MessageOf([&] { landscape(baseline); })) << "the same picture in one scan fits";
  for (const Case& c : cases) {
    EXPECT_EQ("Systemressourcen erschöpft.", MessageOf([&] { c.load(c.path); })) << c.name;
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
    EXPECT_EQ(c.message, MessageOf([&] { c.load(c.path); })) << c.name;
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
  EXPECT_EQ("Stream-Schreibfehler", MessageOf([&] {
              TJPEGImage::EncodeTo(b, [](std::span<const uint8_t>) { errors::ThrowWriteError(); });
            }));
}

}  // namespace
