#include <gtest/gtest.h>
#include <sys/stat.h>

#include "errors/errors.h"
#include "graphics/palette.h"
#include "scenario/engine.h"
#include "scenario_files.h"
#include "support/bmp_parse.h"
#include "support/jpeg_fixture.h"
#include "test_window.h"

using namespace scenario;
using fixture::Folder;
using fixture::Shout;
using fixture::TestWindow;

namespace {

TColor Land(int x, int y) { return RGB(uint8_t(3 * x), uint8_t(y), 0x80); }

// A mask strip whose offset code names row `offset` (< 100) and whose content has a white
// column every fourth column.
fixture::Strip MaskStrip(int w, int h, int offset) {
  return fixture::Strip{w, h, clBlack, {0, 0, offset / 10, offset % 10},
                        [](int x, int) { return x % 4 == 3 ? clWhite : clBlack; }};
}

void ExpectLandscape(const std::vector<uint8_t>& file, int w, int h) {
  const bmptest::ParsedBmp bmp = bmptest::ParseBmp(file);
  ASSERT_EQ(bmp.info.bitCount, 24);
  ASSERT_EQ(std::make_pair(bmp.Width(), bmp.Height()), std::make_pair(w, h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) ASSERT_EQ(bmp.Pixel(x, y), Land(x, y)) << x << "," << y;
}

struct Loaded {
  Scenario s;
  TestWindow window;
  explicit Loaded(const std::string& path) {
    window.choice = path;
    Load(s, window);
    window.resizes = 0;
  }
  std::string SaveError() {
    try {
      Save(s, window);
    } catch (const Exception& e) {
      return e.what();
    }
    return "";
  }
};

}  // namespace

TEST(Saving, with_nothing_loaded_writes_nothing) {
  Scenario s;
  TestWindow window;
  Save(s, window);
  EXPECT_EQ(window.resizes, 0);
  EXPECT_TRUE(PlannedOutputs(s).empty());
}

TEST(Saving, mask_strips_become_keyed_strips_beside_a_bitmap_landscape) {
  Folder dir("save-keyed");
  const auto landscape = fixture::Bmp24(60, 40, Land);
  dir.Put("hafen.bmp", landscape);
  dir.Put("hafen.qx1", fixture::MaskStrip1(MaskStrip(30, 8, 3)));
  dir.Put("Hafen.QX2", fixture::MaskStrip1(MaskStrip(30, 8, 12)));
  dir.Put("HAFEN.qx5", fixture::MaskStrip1(MaskStrip(30, 100, 0)));
  Loaded run(dir / "hafen.bmp");
  const std::string stem = Shout(dir / "HAFEN##A");
  EXPECT_EQ(PlannedOutputs(run.s),
            (std::vector<std::string>{stem + ".bmp", stem + ".qx1", stem + ".qx2", stem + ".qx5"}));
  EXPECT_EQ(run.SaveError(), "");

  // The folder's real name is lower case: the upper-cased stem resolved to it.
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"HAFEN##A.bmp", "HAFEN##A.qx1", "HAFEN##A.qx2", "HAFEN##A.qx5",
                                                   "HAFEN.qx5", "Hafen.QX2", "hafen.bmp", "hafen.qx1"}));
  ExpectLandscape(dir.Get("HAFEN##A.bmp"), 60, 40);

  const int offsets[] = {3, 12, 0};
  const char* names[] = {"HAFEN##A.qx1", "HAFEN##A.qx2", "HAFEN##A.qx5"};
  for (int i = 0; i < 3; ++i) {
    const bmptest::ParsedBmp out = bmptest::ParseBmp(dir.Get(names[i]));
    EXPECT_EQ(out.info.bitCount, 24) << names[i];
    EXPECT_EQ(out.info.clrUsed, 2u) << names[i];  // the 1-bit file's colour table rides along
    EXPECT_EQ(out.file.offBits, 62u) << names[i];
    EXPECT_EQ(out.Width(), 30);
    for (int y = 0; y < out.Height() - 2 && offsets[i] + y < 40; ++y)
      for (int x = 0; x < 25; ++x)
        ASSERT_EQ(out.Pixel(x, y), x % 4 == 3 ? clAqua : Land(x, offsets[i] + y)) << names[i] << " " << x << "," << y;
    EXPECT_EQ(out.Pixel(25, 0), clAqua);  // marker: keyed form with that key
  }
  // The window follows the strips: strip 5 is shown, nine layouts, three repaints.
  EXPECT_EQ(run.s.iStr.Height, 100);
  EXPECT_EQ(run.s.BandHeight, 100);
  EXPECT_EQ(run.window.resizes, 9);
  EXPECT_EQ(run.window.messagePumps, 3);
  EXPECT_EQ(run.s.StripForm, 1);
}

TEST(Saving, keyed_strips_become_4_bit_masks_and_the_landscape_a_new_jpeg) {
  Folder dir("save-mask");
  std::vector<uint8_t> rgb;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 48; ++x) rgb.insert(rgb.end(), {RedOf(Land(x, y)), GreenOf(Land(x, y)), BlueOf(Land(x, y))});
  dir.Put("szene.jpg", jpeg_fixture::EncodeRgb(48, 32, rgb));
  const TColor row[] = {clFuchsia, 0x336699, clBlack, clWhite, clFuchsia};
  dir.Put("szene.qx1", fixture::Strip24({10, 4, clFuchsia, {0, 0, 0, 2}, [&](int x, int) { return row[x]; }}));
  Loaded run(dir / "szene.jpg");
  EXPECT_EQ(run.SaveError(), "");

  const jpeg_fixture::Decoded jpg = jpeg_fixture::DecodeRgb(dir.Get("SZENE##N.jpg"));
  EXPECT_EQ(std::make_pair(jpg.width, jpg.height), std::make_pair(48, 32));
  EXPECT_EQ(jpg.components, 3);

  const bmptest::ParsedBmp out = bmptest::ParseBmp(dir.Get("SZENE##N.qx1"));
  EXPECT_EQ(out.info.bitCount, 4);
  EXPECT_EQ(out.info.clrUsed, 16u);
  EXPECT_EQ(out.file.offBits, 118u);
  const auto& standard = StandardPalette16();
  ASSERT_EQ(out.table.size(), 16u);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(out.table[i].color, ColorOf(standard[i])) << i;
  const TColor expected[] = {clWhite, clBlack, clBlack, clBlack, clWhite};
  for (int x = 0; x < 5; ++x) EXPECT_EQ(out.Pixel(x, 0), expected[x]) << x;
  EXPECT_EQ(out.Pixel(5, 0), clBlack);
  EXPECT_EQ(out.Pixel(9, 1), clWhite);  // the offset code stays
}

TEST(Saving, landscape_format_follows_strip_form_and_kind) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool maskStrips;
    const char* written;
  } cases[] = {
      {"a.bmp", fixture::Bmp24(8, 8, Land), false, "A######N.jpg"},  // kind 1, strips to mask form
      {"a.bmp", fixture::BmpIndexed(4, 8, 8, std::vector<TColor>(16, clRed), [](int, int) { return 1; }), false,
       "A######N.bmp"},                                               // kind 0 stays a bitmap
      {"a.bmp", fixture::Bmp24(8, 8, Land), true, "A######A.bmp"},    // strips to keyed form
  };
  for (const Case& c : cases) {
    Folder dir("save-format");
    dir.Put(c.name, c.bytes);
    fixture::Strip strip{10, 4, c.maskStrips ? clBlack : clRed, {0, 0, 0, 0}, [](int, int) { return clBlack; }};
    dir.Put("a.qx1", fixture::Strip24(strip));
    Loaded run(dir / c.name);
    EXPECT_EQ(run.SaveError(), "") << c.written;
    EXPECT_FALSE(dir.Get(c.written).empty()) << c.written;
  }
}

TEST(Saving, a_run_length_landscape_is_written_back_byte_for_byte) {
  Folder dir("save-rle");
  bmptest::BmpFields rle;
  rle.width = 5;
  rle.height = 2;
  rle.bitCount = 8;
  rle.compression = 1;
  rle.table = {clBlack, clRed, clLime};
  rle.clrUsed = 3;  // a short colour table
  rle.pixels = {5, 1, 0, 0, 3, 2, 0, 1};  // row 0: five red; row 1: three lime; end
  const auto bytes = bmptest::BuildBmp(rle);
  dir.Put("r.bmp", bytes);
  dir.Put("r.qx1", fixture::MaskStrip1(MaskStrip(10, 4, 0)));
  Loaded run(dir / "r.bmp");
  EXPECT_EQ(run.SaveError(), "");
  EXPECT_EQ(dir.Get("R######A.bmp"), bytes);
  // The keyed strip takes the device layout of that landscape and is written with 24 bits.
  EXPECT_EQ(bmptest::ParseBmp(dir.Get("R######A.qx1")).info.bitCount, 24);
}

TEST(Saving, converts_in_place_when_the_stem_is_the_base_name) {
  Folder dir("save-inplace");
  const auto landscape = fixture::Bmp24(40, 20, Land);
  dir.Put("HAFEN##A.bmp", landscape);
  dir.Put("hafen##a.qx1", fixture::MaskStrip1(MaskStrip(12, 5, 4)));
  Loaded run(dir / "HAFEN##A.bmp");
  EXPECT_EQ(run.SaveError(), "");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"HAFEN##A.bmp", "hafen##a.qx1"}));
  ExpectLandscape(dir.Get("HAFEN##A.bmp"), 40, 20);
  const bmptest::ParsedBmp strip = bmptest::ParseBmp(dir.Get("hafen##a.qx1"));
  EXPECT_EQ(strip.info.bitCount, 24);
  EXPECT_EQ(strip.Pixel(0, 0), Land(0, 4));
  EXPECT_EQ(strip.Pixel(3, 0), clAqua);
}

TEST(Saving, a_failure_stops_the_save_and_keeps_what_was_written_and_what_was_there) {
  struct Case {
    const char* what;
    std::function<void(const Folder&)> prepare;
    std::function<std::string(const Folder&)> message;
  } cases[] = {
      {"read-only output",
       [](const Folder& d) {
         d.Put("hafen##a.qx2", {'a', 'l', 't'});
         ::chmod((d / "hafen##a.qx2").c_str(), 0444);
       },
       [](const Folder& d) {
         return "Datei \"" + Shout(d / "HAFEN##A") + ".qx2\" kann nicht erstellt werden. Zugriff verweigert";
       }},
      {"invalid strip", [](const Folder& d) { d.Put("hafen.qx2", {'X', 'X', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}); },
       [](const Folder&) { return std::string("Bitmap ist ungültig"); }},
  };
  for (const Case& c : cases) {
    Folder dir("save-fail");
    dir.Put("hafen.bmp", fixture::Bmp24(20, 20, Land));
    dir.Put("hafen.qx1", fixture::MaskStrip1(MaskStrip(12, 5, 0)));
    if (std::string(c.what) == "read-only output") dir.Put("hafen.qx2", fixture::MaskStrip1(MaskStrip(12, 5, 0)));
    dir.Put("hafen.qx3", fixture::MaskStrip1(MaskStrip(12, 5, 0)));
    c.prepare(dir);
    Loaded run(dir / "hafen.bmp");
    EXPECT_EQ(run.SaveError(), c.message(dir)) << c.what;
    EXPECT_FALSE(dir.Get("HAFEN##A.bmp").empty()) << c.what;
    EXPECT_FALSE(dir.Get("HAFEN##A.qx1").empty()) << c.what;
    EXPECT_TRUE(dir.Get("HAFEN##A.qx3").empty()) << c.what;  // not reached
    if (std::string(c.what) == "read-only output") {
      EXPECT_EQ(dir.Get("hafen##a.qx2"), std::vector<uint8_t>({'a', 'l', 't'}));
    }
  }
}
