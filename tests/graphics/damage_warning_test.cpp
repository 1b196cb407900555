// Damaged pictures that still load say so, once, in German: bitmaps whose pixel data end
// early (from a file and from memory alike), JPEG files cut short or corrupted; and the
// German texts of libjpeg's messages.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <jerror.h>

#include "errors/errors.h"
#include "graphics/bitmap_file/bmp_io.h"
#include "graphics/jpeg/jpeg_image.h"
#include "graphics/jpeg/jpeg_messages.h"
#include "graphics/model/bitmap.h"
#include "graphics/model/picture_warnings.h"
#include "support/bmp_builder.h"
#include "support/jpeg_decode.h"
#include "support/jpeg_fixture.h"
#include "support/temp_folder.h"

namespace {

using bmptest::BmpFields;
using bmptest::BuildBmp;

// Collects the warnings of this thread while alive.
class Warnings {
 public:
  Warnings() {
    picture_warnings::SetThreadHook([this](const std::string& text) { texts_.push_back(text); });
  }
  ~Warnings() { picture_warnings::SetThreadHook({}); }
  const std::vector<std::string>& Texts() const { return texts_; }

 private:
  std::vector<std::string> texts_;
};

BmpFields Rows24(int w, int h) {
  BmpFields f;
  f.width = w, f.height = h;
  const size_t stride = (size_t(w) * 3 + 3) / 4 * 4;
  f.pixels.assign(stride * size_t(h), 0x5A);
  return f;
}

struct BitmapCase {
  std::string name;
  std::vector<uint8_t> file;
  std::vector<std::string> warnings;
};

std::vector<BitmapCase> BitmapCases() {
  const std::string cut = "Die Bilddaten enden vorzeitig";
  std::vector<BitmapCase> cases;
  cases.push_back({"whole", BuildBmp(Rows24(5, 4)), {}});

  BmpFields f = Rows24(5, 4);  // rows of 16 bytes, 15 of them pixels
  f.pixels.resize(f.pixels.size() - 1);
  cases.push_back({"only the last row's padding missing", BuildBmp(f), {}});
  f.pixels.resize(f.pixels.size() - 1);
  cases.push_back({"the last row one pixel byte short", BuildBmp(f), {cut + " (3 von 4 Zeilen)"}});
  f.pixels.resize(16);
  cases.push_back({"one row of four", BuildBmp(f), {cut + " (1 von 4 Zeilen)"}});
  f.pixels.clear();
  cases.push_back({"no pixel data", BuildBmp(f), {cut + " (0 von 4 Zeilen)"}});

  f = Rows24(5, 4);
  f.sizeImage = 32;  // the header counts two rows: the picture lacks the others
  cases.push_back({"image size shorter than the rows", BuildBmp(f), {cut + " (2 von 4 Zeilen)"}});

  // Run-length data: complete with the end-of-bitmap mark or with the last row's end of
  // line; cut inside a row, or before the last rows.
  f = {};
  f.width = 4, f.height = 2, f.bitCount = 8, f.compression = 1, f.clrUsed = 2;
  f.table = {clRed, clLime};
  f.pixels = {0x04, 0x01, 0x00, 0x00, 0x04, 0x00, 0x00, 0x01};
  cases.push_back({"run-length, end-of-bitmap mark", BuildBmp(f), {}});
  f.pixels = {0x04, 0x01, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00};
  cases.push_back({"run-length, every row ended", BuildBmp(f), {}});
  f.pixels = {0x04, 0x01, 0x00, 0x00, 0x02, 0x00};
  cases.push_back({"run-length, cut in the top row", BuildBmp(f), {cut + " (1 von 2 Zeilen)"}});
  f.pixels = {0x02, 0x01, 0x00, 0x04, 0x00};
  cases.push_back({"run-length, cut inside an absolute run", BuildBmp(f), {cut + " (0 von 2 Zeilen)"}});
  return cases;
}

class BitmapDamage : public ::testing::Test {
 protected:
  std::vector<std::string> FromFile(const std::vector<uint8_t>& bytes) {
    const std::string path = folder_.Put("streifen.qx1", bytes);
    Warnings warnings;
    TBitmap b;
    b.LoadFromFile(path);
    return warnings.Texts();
  }

  test_support::TempFolder folder_{"damage"};
};

TEST_F(BitmapDamage, pixel_data_that_end_early_load_with_one_warning) {
  for (const BitmapCase& c : BitmapCases()) {
    SCOPED_TRACE(c.name);
    {
      Warnings warnings;
      TBitmap b;
      ASSERT_NO_THROW(ReadBitmapBytes(b, c.file));
      EXPECT_GT(b.Width(), 0);  // it still loads
      EXPECT_EQ(warnings.Texts(), c.warnings);
    }
    EXPECT_EQ(FromFile(c.file), c.warnings);
  }
}

TEST_F(BitmapDamage, no_hook_no_warning_and_another_thread_hears_nothing) {
  BmpFields f = Rows24(5, 4);
  f.pixels.resize(10);
  const std::vector<uint8_t> file = BuildBmp(f);
  TBitmap b;
  EXPECT_NO_THROW(ReadBitmapBytes(b, file));  // the window's way: no hook at all
  Warnings warnings;
  std::thread([&file] {
    TBitmap other;
    ReadBitmapBytes(other, file);
  }).join();
  EXPECT_TRUE(warnings.Texts().empty());
}

std::vector<uint8_t> Gradient(int w, int h) {
  std::vector<uint8_t> rgb;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) rgb.insert(rgb.end(), {uint8_t(x * 3), uint8_t(y * 5), uint8_t(x + y)});
  return rgb;
}

TEST(JpegDamage, a_file_cut_short_warns_in_german_and_a_whole_one_not) {
  const std::vector<uint8_t> whole = jpeg_fixture::EncodeRgb(64, 48, Gradient(64, 48));
  {
    Warnings warnings;
    test_support::DecodeJpeg(whole);
    EXPECT_TRUE(warnings.Texts().empty());
  }
  // The cut also ends a data segment early: one damage, one warning.
  Warnings warnings;
  test_support::DecodeJpeg(std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() * 2 / 3));
  EXPECT_EQ(warnings.Texts(), std::vector<std::string>{"Die JPEG-Datei endet vorzeitig"});
}

// The table holds what libjpeg says about damaged files: a JPEG cut at many lengths and
// with single bytes overwritten gives warnings and errors that all have a German text.
TEST(JpegDamage, every_message_for_a_damaged_file_has_a_german_text) {
  const std::vector<uint8_t> whole = jpeg_fixture::EncodeRgb(48, 32, Gradient(48, 32));
  std::vector<std::vector<uint8_t>> damaged{{}, {0x42, 0x4D, 0x00}};
  for (size_t n = 1; n < whole.size(); n += 3) damaged.emplace_back(whole.begin(), whole.begin() + n);
  for (size_t at = 0; at < whole.size(); ++at)
    for (uint8_t value : {uint8_t(0x00), uint8_t(0xFF), uint8_t(whole[at] ^ 0x55)}) {
      damaged.push_back(whole);
      damaged.back()[at] = value;
    }
  std::set<std::string> untranslated, seen;
  for (const std::vector<uint8_t>& file : damaged) {
    Warnings warnings;
    try {
      test_support::DecodeJpeg(file);
    } catch (const EJPEG& e) {
      const std::string text = jpeg_messages::ErrorText(e);
      seen.insert(text);
      if (text == e.what()) untranslated.insert(text);
    } catch (const Exception&) {  // a picture too large for its header's claims, and the like
    }
    for (const std::string& w : warnings.Texts()) {
      seen.insert(w);
      if (w.rfind("JPEG-Warnung (#", 0) == 0) untranslated.insert(w);
    }
  }
  EXPECT_TRUE(untranslated.empty()) << [&] {
    std::string list;
    for (const std::string& u : untranslated) list += u + "\n";
    return list;
  }();
  EXPECT_GT(seen.size(), 5u) << "the damage should have met several different messages";
}

TEST(JpegMessages, known_codes_in_german_others_by_their_code) {
  EXPECT_EQ(jpeg_messages::WarningText(JWRN_JPEG_EOF), "Die JPEG-Datei endet vorzeitig");
  EXPECT_EQ(jpeg_messages::WarningText(JTRC_EOI), "JPEG-Warnung (#" + std::to_string(JTRC_EOI) + ")");
  const EJPEG notJpeg("JPEG-Fehler #" + std::to_string(JERR_NO_SOI), JERR_NO_SOI);
  EXPECT_EQ(jpeg_messages::ErrorText(notJpeg),
            "Keine JPEG-Datei, die Anfangsmarke fehlt (JPEG-Fehler #" + std::to_string(JERR_NO_SOI) + ")");
  const EJPEG other("JPEG-Fehler #" + std::to_string(JERR_BAD_STATE), JERR_BAD_STATE);
  EXPECT_EQ(jpeg_messages::ErrorText(other), other.what());
}

}  // namespace
