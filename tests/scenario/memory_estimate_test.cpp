#include "scenario/memory_estimate.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "errors/errors.h"
#include "graphics/jpeg/jpeg_image.h"
#include "graphics/memory/memory_budget.h"
#include "run_fixture.h"
#include "scenario/engine.h"
#include "scenario_files.h"
#include "support/jpeg_fixture.h"
#include "support/limit_guards.h"

using namespace scenario;
using fixture::Folder;

namespace {

TColor Land(int x, int y) { return RGB(uint8_t(7 * x + y), uint8_t(3 * y), uint8_t(x * y)); }

std::vector<uint8_t> LandRgb(int w, int h) {
  std::vector<uint8_t> rgb;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const TColor c = Land(x, y);
      rgb.insert(rgb.end(), {RedOf(c), GreenOf(c), BlueOf(c)});
    }
  return rgb;
}

// A run-length 8-bit file: each row one run per 100 pixels of palette index (x / 100 + y) % 4.
std::vector<uint8_t> Rle8(int w, int h) {
  bmptest::RunLength8 file(w, h, {clRed, clGreen, clBlue, clWhite});
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; x += 100) file.Run(std::min(100, w - x), uint8_t((x / 100 + y) % 4));
    file.EndOfLine();
  }
  return file.File();
}

struct LandscapeCase {
  const char* name;
  const char* file;
  std::function<std::vector<uint8_t>(int, int)> make;
  int displayBits = 32;
};

const std::vector<LandscapeCase> kLandscapes = {
    {"bmp_4_bits", "hafen.bmp",
     [](int w, int h) {
       return fixture::BmpIndexed(4, w, h, {clBlack, clWhite, clRed, clBlue}, [](int x, int y) { return (x + y) % 4; });
     }},
    {"bmp_run_length", "hafen.bmp", Rle8},
    {"bmp_8_bits", "hafen.bmp",
     [](int w, int h) {
       return fixture::BmpIndexed(8, w, h, {clBlack, clWhite, clRed}, [](int x, int y) { return (x * y) % 3; });
     }},
    {"bmp_24_bits", "hafen.bmp", [](int w, int h) { return fixture::Bmp24(w, h, Land); }},
    {"jpeg_colour", "hafen.jpg", [](int w, int h) { return jpeg_fixture::EncodeRgb(w, h, LandRgb(w, h)); }},
    {"jpeg_progressive", "hafen.jpeg",
     [](int w, int h) {
       return jpeg_fixture::EncodeRgb(w, h, LandRgb(w, h), [](jpeg_compress_struct& c) { jpeg_simple_progression(&c); });
     }},
    {"jpeg_grey", "hafen.jpg",
     [](int w, int h) { return jpeg_fixture::EncodeGray(w, h, std::vector<uint8_t>(size_t(w) * h, 0x80)); }},
    // An 8-bit display: the colour reduction keeps the picture between its two passes.
    {"jpeg_progressive_on_8_bit_display", "hafen.jpg",
     [](int w, int h) {
       return jpeg_fixture::EncodeRgb(w, h, LandRgb(w, h), [](jpeg_compress_struct& c) { jpeg_simple_progression(&c); });
     },
     8},
};

// Strips of three sizes and depths, so that the scratch pictures change size on the way.
void PutStrips(const Folder& dir, bool masks) {
  const auto strip = [&](int w, int h) {
    return fixture::Strip{w, h, masks ? clBlack : clAqua, {0, 0, 1, 2},
                          [&](int x, int y) { return masks ? ((x + y) % 3 ? clBlack : clWhite) : Land(x, y); }};
  };
  if (masks) {
    dir.Put("hafen.qx1", fixture::MaskStrip1(strip(300, 40)));
    dir.Put("hafen.qx2", fixture::Strip24(strip(300, 90)));
    const fixture::Strip narrow = strip(120, 30);
    const TBitmap b = narrow.Build();
    dir.Put("hafen.qx4", fixture::BmpIndexed(4, narrow.w, narrow.h, {clBlack, clWhite}, [&](int x, int y) {
              return fixture::ColourAt(b, x, y) == clWhite ? 1 : 0;
            }));
  } else {
    dir.Put("hafen.qx1", fixture::Strip24(strip(300, 40)));
    dir.Put("hafen.qx2", fixture::Strip24(strip(300, 90)));
    dir.Put("hafen.qx4", fixture::Strip24(strip(120, 30)));
  }
}

class DisplayBits {
 public:
  explicit DisplayBits(int bits) : saved_(DisplayBitsPerPixel()) { SetDisplayBitsPerPixel(bits); }
  ~DisplayBits() { SetDisplayBitsPerPixel(saved_); }

 private:
  int saved_;
};

using support::MemoryBudgetGuard;

}  // namespace

// The estimate must cover the whole load and save: run with a budget of exactly the
// estimate beside what the process already holds, and a reservation of the estimate.
TEST(MemoryEstimate, covers_the_peak_of_load_and_save_for_every_landscape_kind_and_strip_form) {
  MemoryBudgetGuard budget;
  for (const LandscapeCase& c : kLandscapes) {
    for (const bool masks : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (masks ? " with mask strips" : " with keyed strips"));
      DisplayBits display(c.displayBits);
      Folder dir(std::string("estimate-") + c.name);
      dir.Put(c.file, c.make(320, 200));
      PutStrips(dir, masks);

      const uint64_t estimate = EstimateScenarioMemory(dir / c.file);
      ASSERT_GT(estimate, TBitmap::RowBytes(320, 4) * 200);
      SetMemoryBudgetBytes(MemoryChargedBytes() + estimate);
      uint64_t peak = 0;
      {
        MemoryReservation reservation(estimate);
        Scenario s;
        RunLog window;
        ASSERT_NO_THROW(Load(s, window, MakePlan(dir / c.file)));
        EXPECT_EQ(s.StripForm, masks ? StripForm::Mask : StripForm::Keyed);
        ASSERT_NO_THROW(Save(s, window));
        peak = reservation.PeakChargedBytes();
      }
      EXPECT_LE(peak, estimate);
      EXPECT_GT(peak, 0u);
      EXPECT_EQ(dir.Names().size(), 8u) << "landscape, three strips and their four outputs";
    }
  }
}

// A landscape that declares more than it holds: the estimate follows the header, so the
// reservation is made before the memory is taken.
TEST(MemoryEstimate, follows_the_declared_size_of_the_landscape) {
  Folder dir("estimate-declared");
  dir.Put("hafen.bmp", bmptest::Declared(16000, 16000));  // 54 bytes, no pixel data
  PutStrips(dir, true);
  EXPECT_GE(EstimateScenarioMemory(dir / "hafen.bmp"), TBitmap::RowBytes(16000, 24) * 16000);
}

// Files that cannot be read add nothing; the load then fails on them with its own message.
TEST(MemoryEstimate, leaves_unreadable_files_to_the_load) {
  struct Case {
    const char* name;
    std::vector<uint8_t> landscape;
    bool strip1;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"no_bitmap", {'X', 'X', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true, "Bitmap ist ungültig"},
      {"cut_in_header", {'B', 'M', 0, 0}, true, "Stream-Lesefehler"},
      {"strip_1_missing", fixture::BmpIndexed(4, 40, 30, {clBlack}, [](int, int) { return 0; }), false,
       "kann nicht geöffnet werden"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Folder dir(std::string("estimate-") + c.name);
    dir.Put("hafen.bmp", c.landscape);
    if (c.strip1) PutStrips(dir, true);
    uint64_t estimate = 0;
    ASSERT_NO_THROW(estimate = EstimateScenarioMemory(dir / "hafen.bmp"));
    if (!c.strip1) {
      EXPECT_EQ(estimate, TBitmap::RowBytes(40, 4) * 30) << "the landscape alone, kept as a bitmap";
    }
    Scenario s;
    RunLog window;
    try {
      Load(s, window, MakePlan(dir / "hafen.bmp"));
      ADD_FAILURE() << "loaded";
    } catch (const Exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}
