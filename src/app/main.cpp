// Start-up: the application, its icon, the display depth the JPEG decoder needs, the window.

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QScreen>

#include "app/main_window.h"
#include "controls/icons.h"
#include "graphics/jpeg_image.h"
#include "graphics/picture_memory.h"

int main(int argc, char** argv) {
  KeepFreedPictureMemory();
  QApplication app(argc, argv);
  app.setWindowIcon(QIcon(QPixmap::fromImage(icons::AppIcon())));
  if (const QScreen* screen = QGuiApplication::primaryScreen()) SetDisplayBitsPerPixel(screen->depth());
  TftMain ftMain;
  ftMain.show();
  app.exec();
  return 0;
}
