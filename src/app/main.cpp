// Start-up: no toolkit settings, German texts, the application, its icon, the display depth
// the JPEG decoder needs, the window.

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QScreen>

#include "app/german_texts.h"
#include "app/main_window.h"
#include "app/toolkit_settings.h"
#include "controls/icons.h"
#include "graphics/jpeg_image.h"
#include "graphics/picture_memory.h"

int main(int argc, char** argv) {
  KeepFreedPictureMemory();
  KeepNoToolkitSettings();
  QApplication app(argc, argv);
  InstallGermanTexts(app);
  app.setWindowIcon(QIcon(QPixmap::fromImage(icons::AppIcon())));
  if (const QScreen* screen = QGuiApplication::primaryScreen()) SetDisplayBitsPerPixel(screen->depth());
  TftMain ftMain;
  ftMain.show();
  app.exec();
  return 0;
}
