#include <gtest/gtest.h>
#include <signal.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#endif

#include <map>

#include "errors/errors.h"
#include "graphics/model/palette.h"
#include "run_fixture.h"
#include "scenario/engine.h"
#include "scenario_files.h"
#include "support/bmp_builder.h"
#include "support/bmp_parse.h"
#include "support/error_of.h"
#include "support/jpeg_fixture.h"

using namespace scenario;
using fixture::Folder;
using fixture::Shout;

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
  RunLog window;
  explicit Loaded(const std::string& path) { Load(s, window, MakePlan(path)); }
  std::string SaveError() {
    return test_support::ErrorOf([&] { Save(s, window); });
  }
};

}  // namespace

TEST(Saving, with_nothing_loaded_writes_nothing) {
  Scenario s;
  RunLog window;
  Save(s, window);
  EXPECT_TRUE(window.started.empty());
  EXPECT_EQ(window.stripSteps, 0);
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
  // The outputs in the folder as it is on disk, as the save then names them.
  const std::string stem = dir / "HAFEN##A";
  EXPECT_EQ(PlannedOutputs(run.s),
            (std::vector<std::string>{stem + ".bmp", stem + ".qx1", stem + ".qx2", stem + ".qx5"}));
  EXPECT_EQ(run.SaveError(), "");
  EXPECT_EQ(run.window.written, PlannedOutputs(run.s));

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
  // A window could follow the strips: strip 5 is the one held at the end, and each of the
  // three strips was reported before the next was read.
  EXPECT_EQ(run.s.Strip.Bitmap().Height(), 100);
  EXPECT_EQ(run.window.stripSteps, 3);
  EXPECT_EQ(run.s.StripForm, StripForm::Mask);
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
  // A short colour table; row 0: five red; row 1: three lime.
  const auto bytes = bmptest::RunLength8(5, 2, {clBlack, clRed, clLime}).Run(5, 1).EndOfLine().Run(3, 2).File();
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

// A save is one unit: whatever fails, every output name keeps what it had (the earlier set
// byte for byte, or nothing), no temporary file stays, and the failing file is named last.
TEST(Saving, a_failing_save_leaves_every_output_as_it_was) {
  struct Case {
    const char* what;
    std::function<void(const Folder&)> prepare;
    std::string message;
    std::string file;  // the failing file, in the folder
  } cases[] = {
      {"damaged strip 3 of 5",
       [](const Folder& d) { d.Put("hafen.qx3", {'X', 'X', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}); },
       "Bitmap ist ungültig", "hafen.qx3"},
      {"strip 4 ends in its headers", [](const Folder& d) { d.Put("hafen.qx4", {'B', 'M', 0, 0}); },
       "Stream-Lesefehler", "hafen.qx4"},
      {"read-only output of strip 5",
       [](const Folder& d) {
         d.Put("hafen##a.qx5", {'a', 'l', 't'});
         std::filesystem::permissions(test_support::U8Path(d / "hafen##a.qx5"), std::filesystem::perms::owner_read |
                                      std::filesystem::perms::group_read | std::filesystem::perms::others_read);
       },
       "Datei \"<dir>/hafen##a.qx5\" kann nicht erstellt werden. Zugriff verweigert", "hafen##a.qx5"},
      {"output of strip 2 is a folder", [](const Folder& d) {
         std::filesystem::remove(d / "HAFEN##A.qx2");
         std::filesystem::create_directory(d / "HAFEN##A.qx2");
       },
       "Datei \"<dir>/HAFEN##A.qx2\" kann nicht erstellt werden. Der Pfad ist ein Ordner", "HAFEN##A.qx2"},
      {"32-bit bit-field landscape",
       [](const Folder& d) { d.Put("hafen.bmp", bmptest::BitFields32(20, 20)); },
       "Ungültiges Pixel-Format", "hafen.bmp"},
  };
  for (const bool earlierSet : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (earlierSet ? ", over an earlier set" : ""));
      Folder dir("save-fail");
      dir.Put("hafen.bmp", fixture::Bmp24(20, 20, Land));
      for (const char* strip : {"hafen.qx1", "hafen.qx2", "hafen.qx3", "hafen.qx4", "hafen.qx5"})
        dir.Put(strip, fixture::MaskStrip1(MaskStrip(12, 5, 0)));
      if (earlierSet)
        for (const char* out : {"HAFEN##A.bmp", "HAFEN##A.qx1", "HAFEN##A.qx2", "HAFEN##A.qx3", "HAFEN##A.qx4"})
          dir.Put(out, {'a', 'l', 't'});
      c.prepare(dir);
      Loaded run(dir / "hafen.bmp");
      std::map<std::string, std::vector<uint8_t>> before;
      for (const std::string& name : dir.Names())
        if (!std::filesystem::is_directory(dir / name)) before[name] = dir.Get(name);

      std::string message = c.message;
      // The program joins the folder and the name with the system's separator.
      if (const size_t at = message.find("<dir>/"); at != std::string::npos) message.replace(at, 6, dir / "");
      EXPECT_EQ(run.SaveError(), message);
      ASSERT_FALSE(run.window.started.empty());
      EXPECT_EQ(run.window.started.back(), dir / c.file);
      EXPECT_TRUE(run.window.written.empty());
      std::map<std::string, std::vector<uint8_t>> after;
      for (const std::string& name : dir.Names())
        if (!std::filesystem::is_directory(dir / name)) after[name] = dir.Get(name);
      EXPECT_TRUE(after == before) << after.size() << " files now, " << before.size() << " before";
    }
  }
}

#ifndef _WIN32  // a limit on the size of files: POSIX alone has one
// The judgement comes first, but a failure while the files are written (here the size limit
// of the process) leaves the names as they were too.
TEST(Saving, a_write_failing_midway_leaves_every_output_as_it_was) {
  Folder dir("save-limit");
  dir.Put("hafen.bmp", fixture::Bmp24(20, 20, Land));
  dir.Put("hafen.qx1", fixture::MaskStrip1(MaskStrip(12, 5, 0)));
  dir.Put("hafen.qx2", fixture::MaskStrip1(MaskStrip(300, 100, 0)));  // 90 kB as a keyed strip
  dir.Put("HAFEN##A.qx1", {'a', 'l', 't'});
  Loaded run(dir / "hafen.bmp");
  const std::vector<std::string> names = dir.Names();
  struct rlimit old;
  ::getrlimit(RLIMIT_FSIZE, &old);
  const auto previous = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 32 << 10;
  ::setrlimit(RLIMIT_FSIZE, &small);
  const std::string error = run.SaveError();
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, previous);
  EXPECT_EQ(error, "Stream-Schreibfehler");
  EXPECT_EQ(run.window.started.back(), dir / "HAFEN##A.qx2");
  EXPECT_EQ(run.window.stripSteps, 1) << "strip 1 was shown before strip 2 was read";
  EXPECT_EQ(dir.Names(), names);
  EXPECT_EQ(dir.Get("HAFEN##A.qx1"), std::vector<uint8_t>({'a', 'l', 't'}));
}
#endif

// A load that failed leaves nothing to save.
TEST(Saving, after_a_failed_load_writes_nothing) {
  Folder dir("save-after-failed-load");
  dir.Put("hafen.bmp", fixture::Bmp24(20, 20, Land));
  Scenario s;
  RunLog window;
  EXPECT_THROW(Load(s, window, MakePlan(dir / "hafen.bmp")), EFOpenError);  // strip 1 is missing
  Save(s, window);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"hafen.bmp"});
  EXPECT_TRUE(PlannedOutputs(s).empty());
}
