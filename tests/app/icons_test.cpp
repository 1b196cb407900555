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

// The launcher's icon at every size of the icon theme comes from the window's 32 x 32 icon:
// whole multiples repeat each pixel exactly, the other sizes keep the picture's colours on
// average and its black frame.
TEST(Icons, application_icon_at_theme_sizes_is_the_same_picture) {
  const QImage source = icons::AppIcon();
  const auto mean = [](const QImage& image) {
    double sum[3] = {0, 0, 0};
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        sum[0] += qRed(p), sum[1] += qGreen(p), sum[2] += qBlue(p);
      }
    const double n = double(image.width()) * image.height();
    return std::array<double, 3>{sum[0] / n, sum[1] / n, sum[2] / n};
  };
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    const QImage icon = icons::AppIconAt(size);
    ASSERT_EQ(icon.size(), QSize(size, size));
    if (size % 32 == 0) {
      const int f = size / 32;
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) ASSERT_EQ(icon.pixel(x, y), source.pixel(x / f, y / f)) << x << "," << y;
      continue;
    }
    const auto a = mean(icon), b = mean(source);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(a[c], b[c], 4.0) << "channel " << c;
    for (QPoint corner : {QPoint(0, 0), QPoint(size - 1, 0), QPoint(0, size - 1), QPoint(size - 1, size - 1)})
      EXPECT_LT(qGray(icon.pixel(corner)), 0x40) << corner.x() << "," << corner.y();
  }
}

// Drawn back pixel by pixel, the scalable icon is the 32 x 32 icon, each pixel covered once.
TEST(Icons, scalable_application_icon_draws_the_same_pixels) {
  const QImage source = icons::AppIcon();
  QXmlStreamReader svg(icons::AppIconSvg());
  std::vector<QRgb> drawn(32 * 32, 0);
  std::vector<int> covered(32 * 32, 0);
  QString viewBox;
  while (!svg.atEnd()) {
    if (svg.readNext() != QXmlStreamReader::StartElement) continue;
    const QXmlStreamAttributes a = svg.attributes();
    if (svg.name() == QLatin1String("svg")) viewBox = a.value("viewBox").toString();
    if (svg.name() != QLatin1String("rect")) continue;
    const int x = a.value("x").toInt(), y = a.value("y").toInt(), w = a.value("width").toInt();
    ASSERT_EQ(a.value("height").toInt(), 1);
    ASSERT_TRUE(x >= 0 && y >= 0 && w > 0 && x + w <= 32 && y < 32) << x << "," << y << "," << w;
    for (int i = x; i < x + w; ++i) {
      drawn[y * 32 + i] = QColor(a.value("fill").toString()).rgb();
      ++covered[y * 32 + i];
    }
  }
  ASSERT_FALSE(svg.hasError()) << svg.errorString().toStdString();
  EXPECT_EQ(viewBox, QStringLiteral("0 0 32 32"));
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const QRgb p = source.pixel(x, y);
      EXPECT_EQ(covered[y * 32 + x], qAlpha(p) ? 1 : 0) << x << "," << y;
      if (qAlpha(p)) {
        EXPECT_EQ(drawn[y * 32 + x] & 0xFFFFFF, p & 0xFFFFFF) << x << "," << y;
      }
    }
}

}  // namespace
