#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include <jerror.h>

#include "errors/errors.h"
#include "graphics/jpeg/jpeg_image.h"
#include "graphics/model/bitmap.h"
#include "graphics/picture.h"
#include "support/jpeg_fixture.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// A Windows bitmap file of 2 x 1 pixels at 24 bits: blue, then red.
const std::vector<uint8_t> kBitmapFile = {
    'B', 'M',                // bfType
    62, 0, 0, 0,             // bfSize: 14 + 40 + 8
    0, 0, 0, 0,              // bfReserved1, bfReserved2
    54, 0, 0, 0,             // bfOffBits
    40, 0, 0, 0,             // biSize
    2, 0, 0, 0,              // biWidth
    1, 0, 0, 0,              // biHeight: one row, bottom-up
    1, 0,                    // biPlanes
    24, 0,                   // biBitCount
    0, 0, 0, 0,              // biCompression: none
    8, 0, 0, 0,              // biSizeImage: 6 bytes of pixels, 2 of padding
    0, 0, 0, 0, 0, 0, 0, 0,  // biXPelsPerMeter, biYPelsPerMeter
    0, 0, 0, 0, 0, 0, 0, 0,  // biClrUsed, biClrImportant
    255, 0, 0, 0, 0, 255,    // pixels (blue, green, red): blue, red
    0, 0,                    // row padding
};

const std::vector<uint8_t> kSomeBytes = {0, 0, 1, 0, 1, 0};  // what an icon file starts with

std::vector<uint8_t> JpegFile() { return jpeg_fixture::EncodeRgb(64, 64, jpeg_fixture::kQuadrants.Rgb(64, 64)); }

class PictureTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) { return dir_.Put(name, bytes); }
  std::string PathOf(const std::string& name) const { return dir_ / name; }

 private:
  test_support::TempFolder dir_{"picture"};
};

template <class Error>
std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& e) {
    return e.what();
  }
  return "(no error)";
}

TEST_F(PictureTest, reader_is_chosen_by_extension_in_any_letter_case) {
  const auto jpeg = JpegFile();
  const struct {
    const char* name;
    const std::vector<uint8_t>* bytes;
    const char* className;
  } cases[] = {
      {"land.bmp", &kBitmapFile, "TBitmap"},   {"LAND2.Bmp", &kBitmapFile, "TBitmap"},
      {"land.jpg", &jpeg, "TJPEGImage"},       {"LAND2.JPG", &jpeg, "TJPEGImage"},
      {"land3.Jpeg", &jpeg, "TJPEGImage"},     {"symbol.ico", &kSomeBytes, "TIcon"},
      {"SYMBOL2.ICO", &kSomeBytes, "TIcon"},   {"bild.emf", &kSomeBytes, "TMetafile"},
      {"BILD2.WMF", &kSomeBytes, "TMetafile"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TPicture picture;
    picture.LoadFromFile(Write(c.name, *c.bytes));
    ASSERT_NE(picture.Graphic(), nullptr);
    EXPECT_STREQ(picture.Graphic()->ClassName(), c.className);
    EXPECT_FALSE(picture.Graphic()->Empty());
  }

  // The readers really read: the bitmap's pixels and the JPEG's header.
  TPicture bmp;
  bmp.LoadFromFile(PathOf("LAND2.Bmp"));
  ASSERT_TRUE(bmp.HasBitmap());
  EXPECT_EQ(bmp.Bitmap().Width(), 2);
  EXPECT_EQ(bmp.Bitmap().PixelFormat(), pf24bit);
  TPicture jpg;
  jpg.LoadFromFile(PathOf("land3.Jpeg"));
  EXPECT_EQ(static_cast<const TJPEGImage*>(jpg.Graphic())->Width(), 64);
}

TEST_F(PictureTest, unknown_or_missing_extension_is_named_as_written) {
  const std::pair<std::string, std::string> cases[] = {
      {PathOf("BILD.PnG"), "Unbekannte Bilddateierweiterung (.PnG)"},
      {PathOf("ALT.1") + "/HAFEN", "Unbekannte Bilddateierweiterung (.)"},
      {PathOf("HAFEN."), "Unbekannte Bilddateierweiterung (.)"},
  };
  for (const auto& [path, message] : cases) {
    TPicture picture;
    picture.LoadFromFile(Write("keep.bmp", kBitmapFile));
    const TGraphic* before = picture.Graphic();
    EXPECT_EQ(MessageOf<EInvalidGraphic>([&] { picture.LoadFromFile(path); }), message) << path;
    EXPECT_EQ(picture.Graphic(), before) << path;
  }
}

TEST_F(PictureTest, failed_read_keeps_the_picture_content) {
  Write("bitmap.jpg", kBitmapFile);
  Write("jpeg.bmp", JpegFile());
  TPicture picture;
  picture.LoadFromFile(Write("land.jpg", JpegFile()));
  const TGraphic* before = picture.Graphic();

  EXPECT_EQ(MessageOf<EJPEG>([&] { picture.LoadFromFile(PathOf("bitmap.jpg")); }),
            "JPEG-Fehler #" + std::to_string(JERR_NO_SOI));
  EXPECT_EQ(picture.Graphic(), before);
  EXPECT_EQ(MessageOf<EInvalidGraphic>([&] { picture.LoadFromFile(PathOf("jpeg.bmp")); }), "Bitmap ist ungültig");
  EXPECT_EQ(picture.Graphic(), before);
  const std::string missing = PathOf("fehlt.jpg");
  EXPECT_EQ(MessageOf<EFOpenError>([&] { picture.LoadFromFile(missing); }).rfind("Datei " + missing + " kann nicht", 0), 0u);
  EXPECT_EQ(picture.Graphic(), before);
}

TEST_F(PictureTest, bitmap_access_replaces_any_other_content_by_an_empty_bitmap) {
  TPicture picture;
  EXPECT_FALSE(picture.HasBitmap());
  EXPECT_TRUE(picture.Bitmap().Empty());  // nothing held: a new bitmap
  EXPECT_TRUE(picture.HasBitmap());

  picture.LoadFromFile(Write("land.jpg", JpegFile()));
  EXPECT_FALSE(picture.HasBitmap());
  TBitmap& fresh = picture.Bitmap();
  EXPECT_TRUE(fresh.Empty());
  EXPECT_EQ(fresh.PixelFormat(), pfDevice);
  EXPECT_EQ(picture.Graphic(), &fresh);

  // A bitmap held is given out as it is, every time.
  picture.LoadFromFile(Write("land.bmp", kBitmapFile));
  TBitmap& held = picture.Bitmap();
  EXPECT_EQ(held.Width(), 2);
  EXPECT_EQ(&picture.Bitmap(), &held);
}

TEST_F(PictureTest, jpeg_picture_assigned_to_bitmap_is_decoded) {
  TPicture jpeg;
  jpeg.LoadFromFile(Write("HAFEN.JPG", JpegFile()));
  TPicture landscape;
  TBitmap& bitmap = landscape.Bitmap();
  bitmap.Assign(*jpeg.Graphic());
  EXPECT_EQ(bitmap.PixelFormat(), pf24bit);
  EXPECT_EQ(bitmap.Width(), 64);
  EXPECT_EQ(bitmap.Height(), 64);
  const uint8_t* topLeft = bitmap.ScanLine(16) + 3 * 16;  // blue, green, red
  EXPECT_NEAR(topLeft[2], jpeg_fixture::kQuadrants.colors[0][0], 3);
  EXPECT_NEAR(topLeft[0], jpeg_fixture::kQuadrants.colors[0][2], 3);

  // An empty file reads fine and fails when decoded; the bitmap stays empty.
  TPicture empty;
  empty.LoadFromFile(Write("LEER.JPG", {}));
  TBitmap target;
  EXPECT_EQ(MessageOf<EJPEG>([&] { target.Assign(*empty.Graphic()); }), "JPEG-Fehler #" + std::to_string(JERR_INPUT_EMPTY));
  EXPECT_TRUE(target.Empty());
}

TEST_F(PictureTest, icons_and_metafiles_cannot_become_a_bitmap) {
  const std::pair<const char*, const char*> cases[] = {
      {"LAND.ICO", "TIcon kann nicht zu TBitmap zugewiesen werden"},
      {"LAND.EMF", "TMetafile kann nicht zu TBitmap zugewiesen werden"},
      {"land.wmf", "TMetafile kann nicht zu TBitmap zugewiesen werden"},
  };
  for (const auto& [name, message] : cases) {
    TPicture picture;
    picture.LoadFromFile(Write(name, kSomeBytes));
    TBitmap bitmap;
    EXPECT_EQ(MessageOf<EConvertError>([&] { bitmap.Assign(*picture.Graphic()); }), message) << name;
    EXPECT_TRUE(bitmap.Empty()) << name;
  }
}

TEST(BitmapAssign, bitmap_is_copied_and_the_copy_is_independent) {
  TBitmap source;
  source.Reset(3, 2, pf8bit, 8);
  source.SetPalette({TRGBQuad{1, 2, 3, 0}, TRGBQuad{4, 5, 6, 0}});
  source.ScanLine(1)[2] = 1;
  TBitmap copy;
  copy.Assign(source);
  source.ScanLine(1)[2] = 0;
  source.SetPalette({});
  EXPECT_EQ(copy.Width(), 3);
  EXPECT_EQ(copy.PixelFormat(), pf8bit);
  EXPECT_EQ(copy.ScanLine(1)[2], 1);
  EXPECT_EQ(copy.Palette().size(), 2u);

  copy.Assign(copy);
  EXPECT_EQ(copy.ScanLine(1)[2], 1);
}

}  // namespace
