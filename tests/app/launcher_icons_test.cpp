// The icon theme's pictures as the build draws them (szenkonv-icons over data/icons).

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <cstdlib>
#include <set>

#include "controls/icons.h"

namespace {

// Mean difference per channel between a picture brought down to 32 x 32 and the window icon.
double DistanceFromWindowIcon(const QImage& icon) {
  const QImage small = icon.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const QImage window = icons::AppIcon();
  double sum = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const QRgb a = small.pixel(x, y), b = window.pixel(x, y);
      sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
    }
  return sum / (32 * 32 * 3);
}

class LauncherIcons : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new QTemporaryDir;
    QProcess tool;
    tool.start(QStringLiteral(ICONS_PROGRAM), {QStringLiteral(SOURCE_DIR "/data/icons"), folder_->path()});
    if (!tool.waitForFinished(30000)) {
      tool.kill();
      tool.waitForFinished(5000);
    }
    status_ = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  static QImage At(int size) {
    return QImage(QStringLiteral("%1/%2x%2/apps/szenkonv.png").arg(folder_->path()).arg(size))
        .convertToFormat(QImage::Format_ARGB32);
  }
  static inline QTemporaryDir* folder_ = nullptr;
  static inline int status_ = -1;
};

// At 32 pixels the window's own picture; below it drawings on the pixel grid, which keep
// only a few pure colours and no half-covered pixel.
TEST_F(LauncherIcons, small_sizes_are_pixel_sharp) {
  ASSERT_EQ(status_, 0);
  EXPECT_EQ(At(32), icons::AppIcon().convertToFormat(QImage::Format_ARGB32));
  for (int size : {16, 24}) {
    SCOPED_TRACE(size);
    const QImage icon = At(size);
    ASSERT_EQ(icon.size(), QSize(size, size));
    std::set<QRgb> colours;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        ASSERT_EQ(qAlpha(icon.pixel(x, y)), 255) << x << "," << y;
        colours.insert(icon.pixel(x, y));
      }
    EXPECT_LE(colours.size(), 10u);
    EXPECT_LT(DistanceFromWindowIcon(icon), 40.0);
  }
}

// From 48 pixels on the vector drawing: smooth edges, not the small picture's pixels
// enlarged, and the same motif.
TEST_F(LauncherIcons, large_sizes_are_drawn_not_enlarged) {
  ASSERT_EQ(status_, 0);
  for (int size : {48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    const QImage icon = At(size);
    ASSERT_EQ(icon.size(), QSize(size, size));
    std::set<QRgb> colours;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) colours.insert(icon.pixel(x, y));
    EXPECT_GT(colours.size(), size_t(size));  // shades along the edges and in the sky
    EXPECT_LT(DistanceFromWindowIcon(icon), 40.0);
  }
  // At 256 an enlarged 32 x 32 picture would be blocks of 8 x 8 of one colour.
  const QImage icon = At(256);
  int mixedBlocks = 0;
  for (int by = 0; by < 32; ++by)
    for (int bx = 0; bx < 32; ++bx) {
      const QRgb first = icon.pixel(bx * 8, by * 8);
      bool mixed = false;
      for (int y = 0; y < 8 && !mixed; ++y)
        for (int x = 0; x < 8 && !mixed; ++x) mixed = icon.pixel(bx * 8 + x, by * 8 + y) != first;
      mixedBlocks += mixed;
    }
  EXPECT_GT(mixedBlocks, 200);
  QFile drawn(folder_->path() + "/scalable/apps/szenkonv.svg"), source(SOURCE_DIR "/data/icons/szenkonv.svg");
  ASSERT_TRUE(drawn.open(QIODevice::ReadOnly) && source.open(QIODevice::ReadOnly));
  EXPECT_EQ(drawn.readAll(), source.readAll());
}

}  // namespace
