#pragma once
// A desktop of its own for the end-to-end tests: an Xvfb server and, on request, the openbox
// window manager as child processes, and the window program on that display, worked only
// through real X input events (XTest) and watched through X itself (window tree, geometry,
// screen pixels). Every process started here is stopped by its pid when its owner goes, also
// when a test fails; every wait is bounded.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

using XDisplay = struct _XDisplay;
using XWindow = unsigned long;

namespace e2e {

using Clock = std::chrono::steady_clock;
using Millis = std::chrono::milliseconds;

// Polls check every few milliseconds until it holds or the time is up; true if it held.
bool WaitUntil(const std::function<bool()>& check, Millis timeout);

// A child process, stopped (SIGTERM, then SIGKILL) and reaped when this object goes.
class ChildProcess {
 public:
  // Starts argv[0] (a path) with the current environment changed by env (an empty value
  // removes the variable). Output goes to logFile. stdoutFd >= 0 is passed on as that
  // descriptor number of the child, for Xvfb's -displayfd.
  ChildProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
               const std::string& logFile, int passFd = -1);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t Pid() const { return pid_; }
  bool Running();
  // The exit status when the process ended by itself within timeout; -1 when it was killed
  // by a signal, nothing when it still runs.
  std::optional<int> WaitForExit(Millis timeout);
  void Stop();

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
  int status_ = 0;
};

struct Box {
  int x = 0, y = 0, w = 0, h = 0;
  bool Contains(const Box& r) const { return r.x >= x && r.y >= y && r.x + r.w <= x + w && r.y + r.h <= y + h; }
  friend bool operator==(const Box&, const Box&) = default;
};
std::string ToString(const Box& r);

// Pixels read from the screen, 0xRRGGBB each, row by row.
struct Pixels {
  int w = 0, h = 0;
  std::vector<uint32_t> rgb;
  uint32_t At(int x, int y) const { return rgb[size_t(y) * w + x]; }
};

// An Xvfb server of width x height x 24 on a free display, with an optional window manager.
// Monitors, when given, are declared as RandR monitors before the window manager starts, the
// first one primary; otherwise the screen is one monitor.
class Desktop {
 public:
  Desktop(const std::string& logFolder, int width, int height, bool windowManager,
          const std::string& openboxConfig = "", const std::vector<Box>& monitors = {});
  ~Desktop();

  std::string DisplayName() const { return std::string(":").append(std::to_string(display_)); }
  XDisplay* X() const { return x_; }
  bool HasWindowManager() const { return wm_.has_value(); }
  Box Screen() const;
  // The work area the window manager announces (_NET_WORKAREA), else the whole screen.
  Box WorkArea() const;

  // Top-level windows of a process (by _NET_WM_PID) that are mapped and viewable, found at
  // any depth below the root (a window manager puts them into frames).
  std::vector<XWindow> ViewableWindowsOf(pid_t pid) const;
  std::string NameOf(XWindow w) const;
  // A pop-up (a menu, a completion list, a tooltip) bypasses the window manager.
  bool IsPopup(XWindow w) const;
  // The client area in root coordinates, and the outer frame (the window's top-most
  // ancestor below the root).
  Box ClientOf(XWindow w) const;
  Box FrameOf(XWindow w) const;
  std::vector<std::string> StateOf(XWindow w) const;  // names of the _NET_WM_STATE atoms
  XWindow Focused() const;                             // the window with the keyboard focus

  // Real input through XTest.
  void MoveTo(int x, int y) const;
  void Click(int x, int y) const;
  void Press(int x, int y) const;
  void Release() const;
  void Type(const std::string& text) const;  // printable ASCII
  void Key(const char* keysymName) const;
  // A key pressed with Control held.
  void ControlKey(const char* keysymName) const;

  Pixels Grab(const Box& r) const;

 private:
  std::optional<ChildProcess> xvfb_, wm_;
  int display_ = -1;
  mutable Clock::time_point lastPress_{};
  XDisplay* x_ = nullptr;
};

}  // namespace e2e
