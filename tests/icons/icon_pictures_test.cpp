#include "icons/icon_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>

namespace {

using icon_pictures::Picture;

// The standard 16 colours as 0xRRGGBB.
const std::set<uint32_t> kStandardColours = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080,
    0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

TEST(IconPictures, drawn_in_standard_colours_inside_their_boxes) {
  const struct {
    const char* name;
    Picture icon;
    int left, top, right, bottom;  // columns and rows the drawing fills, the last ones included
  } cases[] = {
      {"end", icon_pictures::EndButtonIcon(), 11, 8, 20, 25},
      {"load", icon_pictures::LoadButtonIcon(), 8, 9, 23, 22},
      {"save", icon_pictures::SaveButtonIcon(), 9, 9, 22, 22},
      {"convert", icon_pictures::ConvertButtonIcon(), 8, 8, 23, 23},
      {"application", icon_pictures::ApplicationIcon(), 0, 0, 31, 31},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.icon.Width, 32);
    ASSERT_EQ(c.icon.Height, 32);
    ASSERT_EQ(c.icon.Pixels.size(), 32u * 32u);
    int left = 32, top = 32, right = -1, bottom = -1;
    std::set<uint32_t> colours;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        const uint32_t px = c.icon.At(x, y);
        const uint32_t alpha = px >> 24;
        ASSERT_TRUE(alpha == 0 || alpha == 255) << x << "," << y;  // 1-bit transparency
        if (alpha == 0) {
          EXPECT_EQ(px, 0u) << x << "," << y;
          continue;
        }
        left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
        colours.insert(px & 0xFFFFFF);
        EXPECT_TRUE(kStandardColours.count(px & 0xFFFFFF)) << x << "," << y;
      }
    }
    // Fills its box exactly, nothing outside.
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(top, c.top);
    EXPECT_EQ(right, c.right);
    EXPECT_EQ(bottom, c.bottom);
    EXPECT_GE(colours.size(), 3u);
  }
}

TEST(IconPictures, xpm_colours_and_rows_read_as_written) {
  const char* const xpm[] = {"3 2 3 1", ". c None", "k c #000000", "r c #FF8001", "k.r", "rrk"};
  const Picture p = icon_pictures::FromXpm(xpm);
  ASSERT_EQ(p.Width, 3);
  ASSERT_EQ(p.Height, 2);
  EXPECT_EQ(p.Pixels, (std::vector<uint32_t>{0xFF000000, 0, 0xFFFF8001, 0xFFFF8001, 0xFFFF8001, 0xFF000000}));
}

TEST(IconPictures, text_that_is_not_such_a_picture_gives_an_empty_one) {
  const char* const twoCharacters[] = {"1 1 1 2", "kk c #000000", "kk"};
  const char* const unknownColour[] = {"2 1 1 1", "k c #000000", "kx"};
  const char* const namedColour[] = {"1 1 1 1", "k c black", "k"};
  const char* const shortRow[] = {"2 1 1 1", "k c #000000", "k"};
  const char* const noSize[] = {"0 1 1 1", "k c #000000", ""};
  for (const char* const* xpm : {twoCharacters, unknownColour, namedColour, shortRow, noSize}) {
    const Picture p = icon_pictures::FromXpm(xpm);
    EXPECT_EQ(p.Width, 0) << xpm[0];
    EXPECT_TRUE(p.Pixels.empty()) << xpm[0];
  }
}

}  // namespace
