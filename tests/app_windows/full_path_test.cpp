#include "app_windows/full_path.h"

#include <gtest/gtest.h>

namespace {

TEST(FullPath, a_relative_name_becomes_a_full_path_in_the_working_folder) {
  const std::string full = app_windows::FullPath("Szenen\\\xC3\x9C" "BUNG.JPG");
  ASSERT_GE(full.size(), 3u);
  EXPECT_EQ(full.substr(1, 2), ":\\") << full;  // a drive
  EXPECT_EQ(full.substr(full.size() - 18), "\\Szenen\\\xC3\x9C" "BUNG.JPG") << full;
  EXPECT_EQ(app_windows::FullPath("C:\\a\\..\\b.bmp"), "C:\\b.bmp");
}

}  // namespace
