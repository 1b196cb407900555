#pragma once
// GNOME's compositor (mutter) and KDE's (KWin), each headless on one virtual monitor, with the
// session D-Bus of their own that a desktop session has, as child processes stopped by their
// pids when their owner goes, also when a test fails. The program runs on them as a Wayland
// client or, on their Xwayland, as an X client. What the tests see comes from the desktop's
// own screenshot service; keys go through its remote-input service (or XTest on Xwayland).

#include <QImage>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "wayland_session.h"

namespace e2e {

struct FullDesktopOptions {
  std::string folder;  // a folder of the test's own, owned by user
  RunAs user;
  int width = 1280, height = 1024;
  bool x11 = false;  // the program on the compositor's Xwayland
  std::string remoteProgram;  // tests/e2e/remote/desktop_remote
  std::string fakeInputProgram;  // tests/e2e/wayland/fake_input
};

// A key as the desktops take it: its X keysym, its Linux input code, and whether it needs
// Shift on a US keyboard.
struct KeyStroke {
  unsigned keysym = 0;
  int code = 0;
  bool shift = false;
};
// The strokes for printable ASCII text; a key by its name ("Return", "Control_L", "o").
std::vector<KeyStroke> KeyStrokes(const std::string& text);
KeyStroke NamedKey(const std::string& name);

class FullDesktop {
 public:
  virtual ~FullDesktop();
  // What the program needs to show on this desktop (Wayland or X), with its session bus.
  std::map<std::string, std::string> ClientEnvironment() const;
  virtual QImage Screenshot() const = 0;
  void Type(const std::string& text) const;  // printable ASCII
  void Key(const char* name) const;          // e.g. "Return"
  void ControlKey(const char* name) const;   // e.g. "u" for Ctrl+U
  // On Xwayland: whether a window titled exactly so is mapped.
  bool XWindowMapped(const std::string& title) const;

 protected:
  explicit FullDesktop(const FullDesktopOptions& options);
  // Starts the session bus in the runtime folder.
  void StartBus();
  // Presses or releases one key through the desktop's remote input.
  virtual void Send(const KeyStroke& key, bool pressed) const = 0;
  void WriteCommand(const std::string& line) const;  // a line to the key FIFO
  void Stroke(const KeyStroke& key) const;
  std::string Xdotool(const std::vector<std::string>& args) const;

  FullDesktopOptions options_;
  std::string runtime_, logs_, bus_, keys_;
  std::string waylandDisplay_, xDisplay_, xAuthority_;
  std::optional<ChildProcess> busDaemon_;
};

// mutter --headless with a virtual monitor, PipeWire and its session manager for the
// screencast; keys and screenshots through one remote-desktop session with a screencast.
class Mutter : public FullDesktop {
 public:
  explicit Mutter(const FullDesktopOptions& options);
  ~Mutter() override;
  QImage Screenshot() const override;

 protected:
  void Send(const KeyStroke& key, bool pressed) const override;

 private:
  std::optional<ChildProcess> pipewire_, sessionManager_, mutter_, remote_;
  std::string node_;
};

// kwin_wayland --virtual, run from a copy of the binary without its file capability; keys
// through the fake-input protocol, screenshots through KWin's screenshot interface.
class KWin : public FullDesktop {
 public:
  explicit KWin(const FullDesktopOptions& options);
  ~KWin() override;
  QImage Screenshot() const override;

 protected:
  void Send(const KeyStroke& key, bool pressed) const override;

 private:
  std::optional<ChildProcess> kwin_, fakeInput_;
};

}  // namespace e2e
