// Start-up: the command line, no toolkit settings, German texts, the application, its icon,
// the display depth the JPEG decoder needs, the window, and the file given to load.

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>

#include "layout/command_line.h"
#include "app/german_texts.h"
#include "app/main_window.h"
#include "app/startup_messages.h"
#include "app/toolkit_settings.h"
#include "controls/icons.h"
#include "errors/errors.h"
#include "graphics/jpeg/jpeg_image.h"
#include "graphics/memory/picture_memory.h"

int main(int argc, char** argv) {
  const command_line::Request request = command_line::Parse(std::vector<std::string>(argv + 1, argv + argc));
  switch (request.action) {
    case command_line::Request::kHelp: return errors::WriteStandardOutput("szenkonv", command_line::Usage()) ? 0 : 1;
    case command_line::Request::kVersion:
      return errors::WriteStandardOutput("szenkonv", "szenkonv " VK_VERSION "\n") ? 0 : 1;
    case command_line::Request::kWrongUse:
      std::cerr << command_line::WrongUseMessage(request.error) << "\n";
      return 2;
    case command_line::Request::kRun: break;
  }
  // The dialog hands over full paths; a name given relative to the working folder becomes one
  // here, its folders taken as given.
  std::string file;
  if (!request.file.empty()) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(request.file, error);
    file = error ? request.file : absolute.string();
  }

  KeepFreedPictureMemory();
  KeepNoToolkitSettings();
  // The toolkit takes no options of its own from this command line: its environment
  // variables (QT_QPA_PLATFORM, QT_SCALE_FACTOR, ...) choose instead.
  int toolkitArgc = 1;
  char* toolkitArgv[] = {argv[0], nullptr};
  std::unique_ptr<QApplication> app;
  {
    const StartupMessages noDisplay(command_line::NoDisplayMessage());
    app = std::make_unique<QApplication>(toolkitArgc, toolkitArgv);
  }
  InstallGermanTexts(*app);
  app->setWindowIcon(QIcon(QPixmap::fromImage(icons::AppIcon())));
  if (const QScreen* screen = QGuiApplication::primaryScreen()) SetDisplayBitsPerPixel(screen->depth());
  TftMain ftMain;
  ftMain.show();
  if (!file.empty()) QTimer::singleShot(0, &ftMain, [&ftMain, file] { ftMain.LoadAtStart(file); });
  app->exec();
  return 0;
}
