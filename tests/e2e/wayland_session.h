#pragma once
// Wayland desktops of their own for the end-to-end tests: weston (headless, its desktop shell
// with a panel) and sway (headless), as child processes stopped by their pids when their
// owner goes, also when a test fails. Every wait is bounded.

#include <sys/types.h>

#include <QImage>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "x_session.h"

namespace e2e {

// Who runs the compositor and the program. sway refuses to run as root: a test run by root
// hands them to the unprivileged user "nobody" (through setpriv); anyone else runs them as
// themselves.
struct RunAs {
  bool switchUser = false;
  uid_t uid = 0;
  gid_t gid = 0;
  std::vector<std::string> Wrap(const std::vector<std::string>& argv) const;
};
RunAs UnprivilegedUser();

// Runs argv to its end within timeout and gives what it wrote (stdout and stderr, kept in
// logFile); throws when it does not end in time or ends with another status than 0.
std::string RunToEnd(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                     const std::string& logFile, Millis timeout);

// weston with the headless backend (drawn by its pixman renderer, so that its screenshooter
// can read the output back), the desktop shell and its panel along the top, in panelColour.
class Weston {
 public:
  static constexpr uint32_t kPanelColour = 0x204060;

  Weston(const std::string& folder, int width, int height);
  ~Weston();

  // WAYLAND_DISPLAY and XDG_RUNTIME_DIR for a client.
  std::map<std::string, std::string> ClientEnvironment() const;
  // The whole output through weston's screenshooter; a null image when none could be taken.
  QImage Screenshot() const;

 private:
  std::string folder_, runtime_, socket_;
  std::optional<ChildProcess> weston_;
};

// sway with the headless backend and its bar along the top, run by user; a virtual pointer
// gives its seat a pointer for the seat's cursor commands; keys go through wtype.
class Sway {
 public:
  Sway(const std::string& folder, const RunAs& user, int width, int height, const std::string& virtualPointer);
  ~Sway();

  std::map<std::string, std::string> ClientEnvironment() const;
  nlohmann::json Tree() const;
  // Windows of a process (views with its pid), each with its title.
  struct View {
    std::string name;
    Box client;  // the client area on the output
    Box outer;   // with sway's title bar and borders
    bool focused = false;
  };
  std::vector<View> ViewsOf(pid_t pid) const;
  // The area windows may take: the output less the bar.
  Box WorkspaceArea() const;

  void MoveTo(int x, int y) const;
  // A move made by the virtual pointer device itself: with a button held, sway passes only
  // device moves on to the window under the press (a MoveTo then moves the cursor alone).
  void MoveBy(int dx, int dy) const;
  void Press(int x, int y) const;
  void Release() const;
  void Click(int x, int y) const;
  void Type(const std::string& text) const;  // printable ASCII
  void Key(const char* keyName) const;       // an XKB key name, e.g. "Return"
  void ControlKey(const char* keyName) const;
  QImage Screenshot() const;
  // A part of the output, read through grim.
  Pixels Grab(const Box& r) const;

 private:
  std::string Swaymsg(const std::vector<std::string>& args) const;
  void Wtype(const std::vector<std::string>& args) const;
  std::string folder_, runtime_, logs_;
  RunAs user_;
  std::optional<ChildProcess> sway_, pointer_;
  std::string socket_, moves_;
};

}  // namespace e2e
