#include "scenario/names.h"

#include <gtest/gtest.h>

using namespace scenario;

TEST(BaseNames, come_from_the_upper_cased_path) {
  struct Case {
    const char* chosen;
    const char* base;
    const char* ext;
  } cases[] = {
      {"/home/user/szen/hafen.bmp", "/HOME/USER/SZEN/HAFEN", ".BMP"},
      {"/Szenen/Höhe.jpg", "/SZENEN/HöHE", ".JPG"},  // umlauts stay as they are
      {"/Alt.1/Hafen", "/ALT.1/HAFEN", ""},          // a dot only in the folder name
      {"/a/b.c.Jpeg", "/A/B.C", ".JPEG"},
      {"/a/hafen.", "/A/HAFEN", "."},
      {"relativ.bmp", "RELATIV", ".BMP"},
  };
  for (const Case& c : cases) {
    const BaseNames n = SplitBaseName(c.chosen);
    EXPECT_EQ(n.BaseName, c.base) << c.chosen;
    EXPECT_EQ(n.BaseExt, c.ext) << c.chosen;
  }
  EXPECT_EQ(StripName("/SZEN/HAFEN", 1, true), "/SZEN/HAFEN.QX1");
  EXPECT_EQ(StripName("/SZEN/HAFEN", 7, false), "/SZEN/HAFEN.qx7");
}

TEST(LandscapeNames, are_bmp_and_jpeg_pictures_in_any_letter_case) {
  for (const char* yes : {"a.bmp", "B.JPG", "c.Jpeg", "/x.y/HAFEN.jPeG", ".bmp"}) EXPECT_TRUE(IsLandscapeName(yes)) << yes;
  for (const char* no : {"a.bmp.bak", "f.QX1", "hafen", "alt.bmp/hafen", "b.jpe", "c.jpegx", "d.png"})
    EXPECT_FALSE(IsLandscapeName(no)) << no;
}

TEST(OutputNames, follow_the_name_part_and_the_form_letter) {
  struct Case {
    const char* name;
    const char* keyed;  // form letter A
    const char* mask;   // form letter N
  } cases[] = {
      {"", "#######A", "#######N"},        {"_", "A", "N"},
      {"#", "A", "N"},                     {"K", "K######A", "K######N"},
      {"AB", "AB#####A", "AB#####N"},      {"_B", "_A", "_N"},
      {"A_", "A_#####A", "A_#####N"},      {"HAFEN", "HAFEN##A", "HAFEN##N"},
      {"HAFENX", "HAFENX#A", "HAFENX#N"},  {"HAFENXY", "HAFENX#A", "HAFENX#N"},
      {"HAFEN#N", "HAFEN#A", "HAFEN#N"},   {"HAFEN##A", "HAFEN##A", "HAFEN##N"},
      {"LANDSCHAFT", "LANDSC#A", "LANDSC#N"}, {"LANDSCH_N", "LANDSCH_A", "LANDSCH_N"},
      // Characters, not bytes: an umlaut is one character and is never cut in half.
      {"HöHENWEG", "HöHENW#A", "HöHENW#N"}, {"HöHE", "HöHE###A", "HöHE###N"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OutputName(c.name, 'A'), c.keyed) << c.name;
    EXPECT_EQ(OutputName(c.name, 'N'), c.mask) << c.name;
  }
  EXPECT_EQ(OutputStem("/HOME/SZEN/HAFEN", 'A'), "/HOME/SZEN/HAFEN##A");
  EXPECT_EQ(SplitFolder("/HOME/SZEN/HAFEN").Folder, "/HOME/SZEN/");
#ifdef _WIN32
  // Folders as Windows names them: a drive, backslashes, or both kinds of separator.
  EXPECT_EQ(SplitFolder("Z:\\SZEN.ALT\\HAFEN").Folder, "Z:\\SZEN.ALT\\");
  EXPECT_EQ(SplitFolder("Z:\\SZEN/HAFEN").Name, "HAFEN");
  EXPECT_EQ(OutputStem("C:\\SZEN\\HAFEN", 'A'), "C:\\SZEN\\HAFEN##A");
#endif
}
