#include "controls/image.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "controls/pixel_scale.h"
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

// Pictures are pixel art: at any device pixel ratio each picture pixel is a square of whole
// device pixels (1 at ratios 1 and 1.5, 2 at 2, 3 at 3) in exactly its colour, never blurred
// nor widened unevenly; the control's logical size follows.
TEST(Image, draws_each_pixel_as_a_square_of_whole_device_pixels) {
  TPicture picture;
  Fill(picture, 7, 5);
  const struct {
    double ratio;
    int side;
  } cases[] = {{1.0, 1}, {1.25, 1}, {1.5, 1}, {2.0, 2}, {2.5, 2}, {3.0, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ratio);
    TImage image;
    image.resize(7, 5);
    image.SetPicture(&picture);
    QImage out(int(7 * c.ratio + 0.5), int(5 * c.ratio + 0.5), QImage::Format_RGB32);
    out.setDevicePixelRatio(c.ratio);
    out.fill(Qt::black);
    image.render(&out, QPoint(), QRegion(image.rect()), QWidget::RenderFlags());
    for (int y = 0; y < out.height(); ++y)
      for (int x = 0; x < out.width(); ++x) {
        const int px = x / c.side, py = y / c.side;
        const QColor expected = px < 7 && py < 5 ? QColor(10 * px + py, 100, 200) : QColor(Qt::black);
        ASSERT_EQ(out.pixelColor(x, y), expected) << x << "," << y;
      }
  }
}

}  // namespace
