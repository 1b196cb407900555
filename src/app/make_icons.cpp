// Build tool: writes the application icon for the desktop's icon theme into a folder,
//   <folder>/<n>x<n>/apps/szenkonv.png for n = 16, 24, 32, 48, 64, 128, 256
//   <folder>/scalable/apps/szenkonv.svg
// all drawn from the window's own 32 x 32 icon.

#include <QDir>
#include <QSaveFile>
#include <cstdio>

#include "controls/icons.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const QString root = QString::fromLocal8Bit(argv[1]);
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    const QString folder = QStringLiteral("%1/%2x%2/apps").arg(root).arg(size);
    if (!QDir().mkpath(folder) || !icons::AppIconAt(size).save(folder + "/szenkonv.png", "PNG")) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(folder));
      return 1;
    }
  }
  const QString folder = root + "/scalable/apps";
  QSaveFile svg(folder + "/szenkonv.svg");
  if (!QDir().mkpath(folder) || !svg.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      svg.write(icons::AppIconSvg().toUtf8()) < 0 || !svg.commit()) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(svg.fileName()));
    return 1;
  }
  return 0;
}
