#include "controls/icons.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QRect>
#include <QXmlStreamReader>
#include <array>
#include <vector>
#include <set>

namespace {

// The standard 16 colours as 0xRRGGBB.
const std::set<QRgb> kStandardColours = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080,
    0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

TEST(Icons, drawn_in_standard_colours_inside_their_boxes) {
  const struct {
    const char* name;
    QImage icon;
    QRect box;  // columns and rows the drawing may use
  } cases[] = {
      {"end", icons::EndIcon(), QRect(QPoint(11, 8), QPoint(20, 25))},
      {"load", icons::LoadIcon(), QRect(QPoint(8, 9), QPoint(23, 22))},
      {"save", icons::SaveIcon(), QRect(QPoint(9, 9), QPoint(22, 22))},
      {"convert", icons::ConvertIcon(), QRect(QPoint(8, 8), QPoint(23, 23))},
      {"application", icons::AppIcon(), QRect(0, 0, 32, 32)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.icon.size(), QSize(32, 32));
    QRect drawn;
    std::set<QRgb> colours;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        const QRgb px = c.icon.pixel(x, y);
        const int alpha = qAlpha(px);
        ASSERT_TRUE(alpha == 0 || alpha == 255) << x << "," << y;  // 1-bit transparency
        if (alpha == 0) continue;
        drawn |= QRect(x, y, 1, 1);
        colours.insert(px & 0xFFFFFF);
        EXPECT_TRUE(kStandardColours.count(px & 0xFFFFFF)) << x << "," << y;
      }
    }
    EXPECT_EQ(drawn, c.box);  // fills its box exactly, nothing outside
    EXPECT_GE(colours.size(), 3u);
  }
}

}  // namespace
