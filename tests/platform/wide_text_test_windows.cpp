#include "platform/wide_text.h"

#include <gtest/gtest.h>

namespace {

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
    EXPECT_EQ(platform::WideFromUtf8(c.utf8), std::wstring(c.wide)) << c.utf8;
    EXPECT_EQ(platform::Utf8FromWide(c.wide), std::string(c.utf8)) << c.utf8;
  }
}

}  // namespace
