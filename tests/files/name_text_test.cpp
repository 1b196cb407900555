#include "files/name_text.h"

#include <gtest/gtest.h>

TEST(ExtractFileExt, takes_the_last_dot_of_the_last_name_to_the_end) {
  const std::pair<const char*, const char*> cases[] = {
      {"/szen/HAFEN.JPG", ".JPG"},   {"/szen/hafen.tar.Gz", ".Gz"}, {"/ALT.1/HAFEN", ""},
      {"/szen/HAFEN.", "."},         {"HAFEN", ""},                 {"/szen/.bmp", ".bmp"},
      {"/szen/Höhe.Jpeg", ".Jpeg"}, {"/szen.d/", ""},
  };
  for (const auto& [path, ext] : cases) EXPECT_EQ(files::ExtractFileExt(path), ext) << path;
}
