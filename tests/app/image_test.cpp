#include "controls/image.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "graphics/picture.h"

namespace {

// A 24-bit picture whose pixel (x, y) has red 10x + y, green 100, blue 200.
void Fill(TPicture& picture, int w, int h) {
  TBitmap& b = picture.Bitmap();
  b.Reset(w, h, pf24bit, 24);
  for (int y = 0; y < h; ++y) {
    uint8_t* p = b.ScanLine(y);
    for (int x = 0; x < w; ++x, p += 3) p[0] = 200, p[1] = 100, p[2] = uint8_t(10 * x + y);
  }
}

QImage Render(TImage& image, const QRegion& exposed) {
  QImage out(image.size(), QImage::Format_RGB32);
  out.fill(Qt::black);
  // render() puts the region's top-left corner at the target offset.
  image.render(&out, exposed.boundingRect().topLeft(), exposed, QWidget::RenderFlags());
  return out;
}

TEST(Image, shows_the_picture_at_natural_size_from_the_top_left_corner) {
  TPicture picture;
  Fill(picture, 6, 3);
  TImage image;
  image.resize(8, 5);  // larger than the picture: the rest stays unpainted
  image.SetPicture(&picture);
  const QImage out = Render(image, QRegion(image.rect()));
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 8; ++x) {
      const QColor expected = (x < 6 && y < 3) ? QColor(10 * x + y, 100, 200) : QColor(Qt::black);
      EXPECT_EQ(out.pixelColor(x, y), expected) << x << "," << y;
    }
  }
}

TEST(Image, paints_only_the_exposed_part_with_its_own_pixels) {
  TPicture picture;
  Fill(picture, 6, 3);
  TImage image;
  image.resize(6, 3);
  image.SetPicture(&picture);
  const QImage out = Render(image, QRegion(3, 1, 2, 2));
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 6; ++x) {
      const bool exposed = x >= 3 && x < 5 && y >= 1;
      EXPECT_EQ(out.pixelColor(x, y), exposed ? QColor(10 * x + y, 100, 200) : QColor(Qt::black)) << x << "," << y;
    }
  }
}

TEST(Image, empty_picture_or_none_draws_nothing) {
  TPicture picture;  // holds nothing
  TImage image;
  image.resize(4, 4);
  image.SetPicture(&picture);
  EXPECT_EQ(Render(image, QRegion(image.rect())).pixelColor(1, 1), QColor(Qt::black));
  image.SetPicture(nullptr);
  EXPECT_EQ(Render(image, QRegion(image.rect())).pixelColor(1, 1), QColor(Qt::black));
  EXPECT_EQ(picture.Graphic(), nullptr);  // painting did not give the picture a bitmap
}

}  // namespace
