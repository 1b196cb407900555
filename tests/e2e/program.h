#pragma once
// The window program on a test desktop, with the places of its controls taken from the layout
// rules and the window's real client area.

#include <QImage>
#include <QPoint>
#include <QSize>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "controls/icon_button.h"
#include "controls/icons.h"
#include "controls/pixel_scale.h"
#include "layout/window_layout.h"
#include "screen_geometry.h"
#include "x_session.h"

namespace e2e {

constexpr const char* kTitle = "Veltrom Szenario Konverter";
constexpr const char* kDialogTitle = "Landschaftsbild einlesen";

class Program {
 public:
  // arguments follow the program's path on its command line (a landscape to load at start).
  Program(Desktop& desktop, const std::map<std::string, std::string>& env, const std::string& logs,
          const std::vector<std::string>& arguments = {})
      : desktop_(desktop), logs_(logs), process_(CommandLine(arguments), env, logs + "/szenkonv.log") {
    if (!WaitUntil([&] { return MainWindow() != 0; }, Millis(20000)))
      throw std::runtime_error("the main window did not appear");
  }

  ChildProcess& Process() { return process_; }

  XWindow MainWindow() const {
    for (XWindow w : desktop_.ViewableWindowsOf(process_.Pid()))
      if (desktop_.NameOf(w) == kTitle) return w;
    return 0;
  }
  std::vector<XWindow> Windows() const { return desktop_.ViewableWindowsOf(process_.Pid()); }
  XWindow WindowNamed(const std::string& name) const {
    for (XWindow w : Windows())
      if (desktop_.NameOf(w) == name) return w;
    return 0;
  }
  // The error box: a window of the program, no pop-up, other than the main window and the
  // dialog.
  XWindow ErrorBox() const {
    for (XWindow w : Windows())
      if (!desktop_.IsPopup(w) && desktop_.NameOf(w) != kTitle && desktop_.NameOf(w) != kDialogTitle) return w;
    return 0;
  }

  Box Client() const { return desktop_.ClientOf(MainWindow()); }
  // Device pixels per logical pixel the program draws with (QT_SCALE_FACTOR and the like): the
  // layout rules hold in logical pixels, the screen shows device pixels.
  void SetRatio(double ratio) { ratio_ = ratio; }
  // The band height the program lays itself out for: 96, or a loaded strip's height above it.
  void SetBandHeight(int bandHeight) { bandHeight_ = bandHeight; }
  ScreenGeometry Geometry() const { return ScreenGeometry{Client(), bandHeight_, ratio_}; }
  int Device(int logical) const { return Geometry().Device(logical); }
  layout::WindowLayout Layout() const { return Geometry().Layout(); }
  // A button in root coordinates, device pixels.
  Box Button(layout::Bounds layout::WindowLayout::*button) const { return Geometry().Button(button); }
  void ClickButton(layout::Bounds layout::WindowLayout::*button) const {
    // As a user waits for the window to come back to life after a dialog or a box has
    // closed: the window manager hands the focus back first.
    if (desktop_.HasWindowManager() && !WaitUntil([&] { return Focused() == MainWindow(); }, Millis(10000)))
      throw std::runtime_error("the main window does not get the focus back");
    const Box b = Button(button);
    desktop_.Click(b.x + b.w / 2, b.y + b.h / 2);
  }
  // The pointer off the buttons, over the top of the landscape view, so that no tooltip opens.
  // Only once a click has shown its effect: a pointer that leaves at once can take the release
  // with it.
  void MoveAway() const {
    const Box c = Client();
    desktop_.MoveTo(c.x + c.w / 3, c.y + 10);
  }
  // The four buttons show their icons where the layout puts them for the client area the
  // window has now. Until then the program has not yet laid itself out for its size, and a
  // click at a computed place could hit something else.
  bool ButtonsShown() const {
    return Geometry().ButtonsShown([&](const Box& b) { return desktop_.Grab(b); });
  }
  void WaitForLayout() const {
    if (!WaitUntil([&] { return ButtonsShown(); }, Millis(10000)))
      throw std::runtime_error("the buttons do not show at their places in " + ToString(Client()));
  }

  // Where the landscape and the strip show, in root coordinates.
  Box LandscapeView() const { return Geometry().LandscapeView(); }
  Box StripView() const { return Geometry().StripView(); }

  // The dialog opened with the load button and the path typed into it, Return not yet pressed.
  void TypeIntoDialog(const std::string& path) {
    ClickButton(&layout::WindowLayout::bLad);
    XWindow dialog = 0;
    if (!WaitUntil([&] { return (dialog = WindowNamed(kDialogTitle)) != 0; }, Millis(10000)))
      throw std::runtime_error("no dialog" + Shot("no-dialog"));
    if (!WaitUntil([&] { return Focused() == dialog; }, Millis(10000)))
      throw std::runtime_error("the dialog has no focus" + Shot("dialog-focus"));
    MoveAway();
    desktop_.Type(path);
  }
  // Load through the dialog: the path typed into it, then Return.
  void Load(const std::string& path) {
    TypeIntoDialog(path);
    desktop_.Key("Return");
    if (!WaitUntil([&] { return WindowNamed(kDialogTitle) == 0; }, Millis(10000)))
      throw std::runtime_error("the dialog stays" + Shot("dialog-stays"));
  }

  XWindow Focused() const { return desktop_.Focused(); }

  // Keeps the screen as it is now beside the logs, for the message of a failure.
  std::string Shot(const std::string& name) const {
    const Pixels p = desktop_.Grab(desktop_.Screen());
    QImage image(p.w, p.h, QImage::Format_RGB32);
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x) image.setPixel(x, y, p.At(x, y));
    const std::string path = logs_ + "/" + name + ".png";
    image.save(QString::fromStdString(path), "PNG");
    return ", screen in " + path;
  }

 private:
  static std::vector<std::string> CommandLine(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{SZENKONV_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
  }

  Desktop& desktop_;
  std::string logs_;
  int bandHeight_ = 96;
  double ratio_ = 1.0;
  ChildProcess process_;
};

}  // namespace e2e
