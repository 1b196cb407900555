#include "app_windows/wide_text.h"

#include <gtest/gtest.h>

namespace {

using app_windows::Utf8;
using app_windows::Wide;

TEST(WideText, utf8_and_utf16_round_trip_beyond_ascii) {
  const struct {
    const char* utf8;
    const wchar_t* wide;
  } cases[] = {
      {"", L""},
      {"C:\\Szenen\\HAFEN.JPG", L"C:\\Szenen\\HAFEN.JPG"},
      {"Z:\\tmp\\Szenen-\xC3\x9C" "bung\\stra\xC3\x9F" "e.bmp", L"Z:\\tmp\\Szenen-\u00DCbung\\stra\u00DFe.bmp"},
      {"\xF0\x9D\x94\xB8.bmp", L"\U0001D538.bmp"},  // beyond 16 bits: a surrogate pair
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Wide(c.utf8), std::wstring(c.wide)) << c.utf8;
    EXPECT_EQ(Utf8(c.wide), std::string(c.utf8)) << c.utf8;
  }
}

TEST(WideText, a_relative_name_becomes_a_full_path_in_the_working_folder) {
  const std::string full = app_windows::FullPath("Szenen\\\xC3\x9C" "BUNG.JPG");
  ASSERT_GE(full.size(), 3u);
  EXPECT_EQ(full.substr(1, 2), ":\\") << full;  // a drive
  EXPECT_EQ(full.substr(full.size() - 18), "\\Szenen\\\xC3\x9C" "BUNG.JPG") << full;
  EXPECT_EQ(app_windows::FullPath("C:\\a\\..\\b.bmp"), "C:\\b.bmp");
}

}  // namespace
