#include <gtest/gtest.h>

#include "errors/errors.h"
#include "run_fixture.h"
#include "scenario/engine.h"
#include "scenario_files.h"
#include "support/error_of.h"
#include "support/jpeg_fixture.h"

using namespace scenario;
using fixture::ColourAt;
using fixture::Folder;
using fixture::Shout;

namespace {

TColor Land(int x, int y) { return RGB(uint8_t(x), uint8_t(y), 0x80); }

fixture::Strip MaskStrip(int w, int h) {
  return fixture::Strip{w, h, clBlack, {0, 0, 0, 1}, [](int x, int) { return x % 3 ? clBlack : clWhite; }};
}

std::vector<uint8_t> Jpeg(int w, int h) {
  std::vector<uint8_t> rgb;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) rgb.insert(rgb.end(), {RedOf(Land(x, y)), GreenOf(Land(x, y)), BlueOf(Land(x, y))});
  return jpeg_fixture::EncodeRgb(w, h, rgb);
}

std::string ErrorOf(Scenario& s, const std::string& chosen) {
  RunLog log;
  return test_support::ErrorOf([&] { Load(s, log, MakePlan(chosen, {}, &s.Plan)); });
}

}  // namespace

TEST(Loading, finds_lower_case_files_and_sets_the_whole_state) {
  Folder dir("load-state");
  dir.Put("hafen.bmp", fixture::Bmp24(50, 30, Land));
  dir.Put("hafen.qx1", fixture::MaskStrip1(MaskStrip(40, 20)));
  Scenario s;
  RunLog log;
  Load(s, log, MakePlan(dir / "hafen.bmp"));
  EXPECT_EQ(s.BaseName(), Shout(dir / "hafen"));
  EXPECT_EQ(s.BaseExt(), ".BMP");
  EXPECT_EQ(s.LandscapeKind, LandscapeKind::Bitmap256);
  EXPECT_EQ(s.StripForm, StripForm::Mask);
  const TBitmap& landscape = s.Landscape.Bitmap();
  EXPECT_EQ(ColourAt(landscape, 7, 3), Land(7, 3));
  EXPECT_EQ(std::make_pair(landscape.Width(), landscape.Height()), std::make_pair(50, 30));
  const TBitmap& strip = s.Strip.Bitmap();
  EXPECT_EQ(std::make_pair(strip.Width(), strip.Height()), std::make_pair(40, 20));
  EXPECT_EQ(strip.PixelFormat(), pf1bit);  // strip 1 exactly as stored
  EXPECT_EQ(s.LandscapeAsRead.Graphic(), nullptr);
  EXPECT_EQ(log.started, (std::vector<std::string>{dir / "hafen.bmp", dir / "hafen.qx1"}));
}

TEST(Loading, strip_form_follows_strip_one) {
  struct Case {
    int w, h;
    TColor marker;
    StripForm form;
  } cases[] = {
      {40, 40, clBlack, StripForm::Mask},
      {40, 120, clBlack, StripForm::Mask},
      {40, 10, 0x010000, StripForm::Keyed},  // red 0, green 0, blue 1: keyed form with that key
      {4, 10, clBlack, StripForm::Keyed},    // too narrow for a marker
  };
  for (const Case& c : cases) {
    Folder dir("load-form");
    dir.Put("a.bmp", fixture::Bmp24(8, 8, Land));
    fixture::Strip strip{c.w, c.h, c.marker, {0, 0, 0, 0}, [](int, int) { return clBlack; }};
    dir.Put("A.QX1", c.w >= 5 ? fixture::Strip24(strip) : fixture::Bmp24(c.w, c.h, [](int, int) { return clBlack; }));
    Scenario s;
    RunLog log;
    Load(s, log, MakePlan(dir / "a.bmp"));
    EXPECT_EQ(s.StripForm, c.form) << c.w << "x" << c.h;
  }
}

TEST(Loading, landscape_kind_follows_extension_and_depth) {
  const std::vector<TColor> sixteen(16, clBlack);
  // RLE8 with a short colour table: a run of 2 pixels of index 1, end of line, end of bitmap.
  const auto rle = bmptest::RunLength8(2, 1, {clBlack, clRed}).Run(2, 1).EndOfLine().File();
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    LandscapeKind kind;
  } cases[] = {
      {"k.bmp", fixture::BmpIndexed(1, 4, 2, {clBlack, clWhite}, [](int, int) { return 1; }), LandscapeKind::Bitmap16},
      {"k.Bmp", fixture::BmpIndexed(4, 4, 2, sixteen, [](int, int) { return 3; }), LandscapeKind::Bitmap16},
      {"k.bmp", fixture::BmpIndexed(8, 4, 2, sixteen, [](int, int) { return 3; }), LandscapeKind::Bitmap256},
      {"k.bmp", fixture::Bmp24(4, 2, Land), LandscapeKind::Bitmap256},
      {"k.bmp", rle, LandscapeKind::Bitmap16},
      {"k.bmp", {}, LandscapeKind::Bitmap16},  // an empty file is an empty landscape
      {"k.jpg", Jpeg(8, 8), LandscapeKind::Jpeg},
      {"k.JPEG", Jpeg(8, 8), LandscapeKind::Jpeg},
  };
  for (const Case& c : cases) {
    Folder dir("load-kind");
    dir.Put(c.name, c.bytes);
    dir.Put("k.qx1", fixture::Strip24(MaskStrip(10, 4)));
    Scenario s;
    EXPECT_EQ(ErrorOf(s, dir / c.name), "") << c.name;
    EXPECT_EQ(s.LandscapeKind, c.kind) << c.name;
    EXPECT_EQ(s.StripForm, StripForm::Mask) << c.name;
  }
}

// A load that fails, on the landscape or on strip 1, leaves the scenario loaded before it
// whole (or none): never a new landscape beside an old strip, never half a state to save.
TEST(Loading, a_failing_load_leaves_the_earlier_scenario_or_none) {
  Folder dir("load-fail");
  dir.Put("alt.bmp", fixture::Bmp24(30, 20, Land));
  dir.Put("alt.qx1", fixture::Strip24(MaskStrip(12, 6)));
  dir.Put("bitmap.jpg", fixture::Bmp24(4, 4, Land));
  dir.Put("leer.jpg", {});
  dir.Put("jpeg.bmp", Jpeg(8, 8));
  dir.Put("symbol.ico", {0, 0, 1, 0, 1, 0});
  dir.Put("ohne", {});
  dir.Put("neu.bmp", fixture::Bmp24(70, 60, Land));  // no strip 1
  const std::string missing = " kann nicht geöffnet werden. Das System kann die angegebene Datei nicht finden";

  struct Case {
    const char* name;
    std::string message;
  } cases[] = {
      {"jpeg.bmp", "Bitmap ist ungültig"},
      {"bitmap.jpg", "JPEG-Fehler #53"},
      {"leer.jpg", "JPEG-Fehler #42"},
      {"symbol.ico", "TIcon kann nicht zu TBitmap zugewiesen werden"},
      {"ohne", "Unbekannte Bilddateierweiterung (.)"},
      // The chosen file as given; a missing strip by its derived name in the real folder.
      {"fehlt.bmp", "Datei " + dir / "fehlt.bmp" + missing},
      {"neu.bmp", "Datei " + dir / "NEU.QX1" + missing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      Scenario s;
      EXPECT_EQ(ErrorOf(s, dir / "alt.bmp"), "");
      EXPECT_EQ(ErrorOf(s, dir / c.name), c.message);
      EXPECT_EQ(s.BaseName(), Shout(dir / "alt"));
      EXPECT_EQ(s.Plan.landscape.path, dir / "alt.bmp");
      EXPECT_EQ(s.LandscapeKind, LandscapeKind::Bitmap256);
      const TBitmap& landscape = s.Landscape.Bitmap();
      EXPECT_EQ(std::make_pair(landscape.Width(), landscape.Height()), std::make_pair(30, 20));
      EXPECT_EQ(ColourAt(landscape, 29, 19), Land(29, 19));
      EXPECT_EQ(s.LandscapeAsRead.Graphic(), nullptr);
      EXPECT_EQ(s.Strip.Bitmap().Width(), 12);
      EXPECT_EQ(s.StripForm, StripForm::Mask);
    }
    Scenario none;
    EXPECT_EQ(ErrorOf(none, dir / c.name), c.message);
    EXPECT_TRUE(none.Plan.Empty());
    EXPECT_TRUE(none.BaseName().empty());
    EXPECT_EQ(none.Landscape.Graphic(), nullptr);
    EXPECT_EQ(none.Strip.Graphic(), nullptr);
  }
}

#ifndef _WIN32  // two folders whose names differ only in case: one folder on Windows
TEST(Loading, strip_one_is_looked_up_in_the_folder_of_the_chosen_landscape_only) {
  Folder dir("load-folder-case");
  std::filesystem::create_directories(dir.path() / "scen");
  std::filesystem::create_directories(dir.path() / "SCEN");
  dir.Put("scen/hafen.bmp", fixture::Bmp24(30, 20, Land));
  dir.Put("SCEN/HAFEN.QX1", fixture::MaskStrip1(MaskStrip(12, 6)));  // beside, in the other folder
  EXPECT_FALSE(HasStripOne(dir / "scen/hafen.bmp"));
  Scenario s;
  EXPECT_EQ(ErrorOf(s, dir / "scen/hafen.bmp"), "Datei " + dir / "scen/HAFEN.QX1" +
                                    " kann nicht geöffnet werden. Das System kann die angegebene Datei nicht finden");

  dir.Put("scen/Hafen.Qx1", fixture::MaskStrip1(MaskStrip(12, 6)));
  EXPECT_TRUE(HasStripOne(dir / "scen/hafen.bmp"));
  EXPECT_EQ(ErrorOf(s, dir / "scen/hafen.bmp"), "");
  EXPECT_EQ(s.StripForm, StripForm::Mask);
}
#endif
