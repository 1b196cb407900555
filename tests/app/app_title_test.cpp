#include "app/app_title.h"

#include <gtest/gtest.h>

namespace {

TEST(ApplicationTitle, file_name_cut_at_first_dot_and_lowered_after_first_character) {
  const struct {
    const char* path;
    const char* title;
  } cases[] = {
      {"/opt/bin/TOOL.EXE", "Tool"},
      {"/usr/local/bin/szenkonv", "szenkonv"},
      {"/a.b/SzenKonv.tar.gz", "Szenkonv"},  // a dot in a folder name does not count
      {"ÄRGER.BIN", "Ärger"},                 // letters beyond ASCII are lowered too
      {"/x/.hidden", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ApplicationTitle(QString::fromUtf8(c.path)), QString::fromUtf8(c.title)) << c.path;
}

}  // namespace
