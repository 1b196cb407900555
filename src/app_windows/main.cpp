// Start-up of the native window: the command line (help, version and a file to load), the
// picture memory, the display depth the JPEG decoder needs, the window, shown maximised, and
// the message loop until it closes.

#include <exception>

#include "app_windows/error_box.h"
#include "app_windows/main_window.h"
#include "app_windows/full_path.h"
#include "platform/program_arguments.h"
#include "graphics/jpeg/jpeg_image.h"
#include "graphics/memory/picture_memory.h"
#include "layout/command_line.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
  const command_line::Request request = command_line::Parse(platform::ProgramArguments(__argc, __argv));
  switch (request.action) {
    case command_line::Request::kHelp: app_windows::ShowInformationBox(nullptr, command_line::Usage()); return 0;
    case command_line::Request::kVersion: app_windows::ShowInformationBox(nullptr, "szenkonv " VK_VERSION); return 0;
    case command_line::Request::kWrongUse:
      app_windows::ShowErrorBox(nullptr, command_line::WrongUseMessage(request.error));
      return 2;
    case command_line::Request::kRun: break;
  }
  // The dialog hands over full paths; a name given relative to the working folder becomes one.
  const std::string file = request.file.empty() ? std::string() : app_windows::FullPath(request.file);

  KeepFreedPictureMemory();
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  const HDC screen = GetDC(nullptr);
  SetDisplayBitsPerPixel(GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES));
  ReleaseDC(nullptr, screen);

  app_windows::TftMain ftMain;
  ftMain.Show(showCommand);
  if (!file.empty()) ftMain.LoadAtStart(file);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (ftMain.TranslateKey(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
