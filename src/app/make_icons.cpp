// Build tool: writes the launcher icon for the desktop's icon theme into a folder,
//   <folder>/<n>x<n>/apps/szenkonv.png for n = 16, 24, 32, 48, 64, 128, 256
//   <folder>/scalable/apps/szenkonv.svg
// from the drawings in the source folder (data/icons): the vector drawing for 48 pixels and
// more and as the scalable icon; pixel-aligned drawings of the same motif for 16 and 24; and
// at 32 the window's own 32 x 32 picture, which is drawn for that size.
// Usage: szenkonv-icons <source folder> <folder>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>
#include <cstdio>

#include "controls/icons.h"

namespace {

QImage Render(const QString& svgFile, int size) {
  QSvgRenderer drawing(svgFile);
  if (!drawing.isValid()) return QImage();
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  drawing.render(&painter, QRectF(0, 0, size, size));
  painter.end();
  return image.convertToFormat(QImage::Format_ARGB32);
}

bool Save(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.commit();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <source folder> <folder>\n", argv[0]);
    return 2;
  }
  const QString source = QString::fromLocal8Bit(argv[1]), root = QString::fromLocal8Bit(argv[2]);
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    QImage icon;
    if (size == 32)
      icon = icons::AppIcon();
    else if (size < 32)
      icon = Render(QStringLiteral("%1/szenkonv-%2.svg").arg(source).arg(size), size);
    else
      icon = Render(source + "/szenkonv.svg", size);
    const QString folder = QStringLiteral("%1/%2x%2/apps").arg(root).arg(size);
    if (icon.size() != QSize(size, size) || !QDir().mkpath(folder) || !icon.save(folder + "/szenkonv.png", "PNG")) {
      std::fprintf(stderr, "cannot draw or write %s/szenkonv.png\n", qPrintable(folder));
      return 1;
    }
  }
  QFile svg(source + "/szenkonv.svg");
  const QString folder = root + "/scalable/apps";
  if (!svg.open(QIODevice::ReadOnly) || !QDir().mkpath(folder) || !Save(folder + "/szenkonv.svg", svg.readAll())) {
    std::fprintf(stderr, "cannot write %s/szenkonv.svg\n", qPrintable(folder));
    return 1;
  }
  return 0;
}
