#include "full_desktops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/temp_folder.h"

namespace e2e {

namespace fs = std::filesystem;

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The first match's first group of pattern in the file, once it is there.
std::string WaitForLine(const std::string& path, const std::regex& pattern, Millis timeout) {
  std::string found;
  WaitUntil(
      [&] {
        std::smatch m;
        const std::string text = ReadText(path);
        if (!std::regex_search(text, m, pattern)) return false;
        found = m[1];
        return true;
      },
      timeout);
  return found;
}

void GiveTo(const RunAs& user, const std::string& path) {
  if (user.switchUser && ::chown(path.c_str(), user.uid, user.gid) != 0)
    throw std::runtime_error("chown failed: " + path);
}

// Linux input codes of the letters a to z.
constexpr int kLetterCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                  49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

}  // namespace

std::vector<KeyStroke> KeyStrokes(const std::string& text) {
  std::vector<KeyStroke> strokes;
  for (const char c : text) {
    KeyStroke k{static_cast<unsigned char>(c), 0, false};
    if (c >= 'a' && c <= 'z') {
      k.code = kLetterCodes[c - 'a'];
    } else if (c >= 'A' && c <= 'Z') {
      k = {unsigned(c), kLetterCodes[c - 'A'], true};
    } else if (c >= '1' && c <= '9') {
      k.code = 2 + (c - '1');
    } else if (c == '0') {
      k.code = 11;
    } else if (c == '-' || c == '_') {
      k = {unsigned(c), 12, c == '_'};
    } else if (c == '.') {
      k.code = 52;
    } else if (c == '/') {
      k.code = 53;
    } else if (c == ' ') {
      k.code = 57;
    } else {
      throw std::runtime_error(std::string("cannot type ") + c);
    }
    strokes.push_back(k);
  }
  return strokes;
}

KeyStroke NamedKey(const std::string& name) {
  if (name == "Return") return {0xff0d, 28, false};
  if (name == "Control_L") return {0xffe3, 29, false};
  if (name == "Shift_L") return {0xffe1, 42, false};
  if (name.size() == 1) return KeyStrokes(name).front();
  throw std::runtime_error("no key " + name);
}

// ---- what both desktops share ------------------------------------------------------------

FullDesktop::FullDesktop(const FullDesktopOptions& options)
    : options_(options), runtime_(options.folder + "/desktop-runtime"), logs_(options.folder) {
  fs::create_directories(runtime_);
  fs::permissions(runtime_, fs::perms::owner_all, fs::perm_options::replace);
  GiveTo(options_.user, runtime_);
  fs::create_directories(options_.folder + "/shots");
  GiveTo(options_.user, options_.folder + "/shots");
  keys_ = options_.folder + "/keys";
  if (::mkfifo(keys_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
  GiveTo(options_.user, keys_);
  // Xwayland's sockets go there; a user's compositor needs it writable by all, as systems set it.
  if (options_.x11 && options_.user.switchUser) {
    fs::create_directories("/tmp/.X11-unix");
    if (::chown("/tmp/.X11-unix", 0, 0) != 0 || ::chmod("/tmp/.X11-unix", 01777) != 0)
      throw std::runtime_error("cannot prepare /tmp/.X11-unix");
  }
}

FullDesktop::~FullDesktop() { busDaemon_.reset(); }

void FullDesktop::StartBus() {
  bus_ = "unix:path=" + runtime_ + "/bus";
  busDaemon_.emplace(options_.user.Wrap({"/usr/bin/dbus-daemon", "--session", "--nofork", "--nopidfile",
                                         "--address=" + bus_}),
                     std::map<std::string, std::string>{{"XDG_RUNTIME_DIR", runtime_}, {"HOME", options_.folder}},
                     logs_ + "/dbus.log");
  if (!WaitUntil([&] { return fs::exists(runtime_ + "/bus"); }, Millis(10000)))
    throw std::runtime_error("the session bus did not start, see " + logs_ + "/dbus.log");
}

std::map<std::string, std::string> FullDesktop::ClientEnvironment() const {
  std::map<std::string, std::string> env{{"XDG_RUNTIME_DIR", runtime_}, {"DBUS_SESSION_BUS_ADDRESS", bus_}};
  if (options_.x11) {
    env.insert({{"DISPLAY", xDisplay_}, {"XAUTHORITY", xAuthority_}, {"WAYLAND_DISPLAY", ""}});
  } else {
    env.insert({{"WAYLAND_DISPLAY", waylandDisplay_}, {"DISPLAY", ""}});
  }
  return env;
}

void FullDesktop::WriteCommand(const std::string& line) const {
  // The reader holds the FIFO open, so this open does not wait.
  const int fifo = ::open(keys_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fifo < 0) throw std::runtime_error("nobody reads the keys");
  const std::string text = line + "\n";
  const bool written = ::write(fifo, text.data(), text.size()) == ssize_t(text.size());
  ::close(fifo);
  if (!written) throw std::runtime_error("cannot send a key");
}

void FullDesktop::Stroke(const KeyStroke& key) const {
  const KeyStroke shift = NamedKey("Shift_L");
  if (key.shift) Send(shift, true);
  Send(key, true);
  Send(key, false);
  if (key.shift) Send(shift, false);
  // As a fast typist leaves between keys, so that the program sees every one in order.
  std::this_thread::sleep_for(Millis(15));
}

std::string FullDesktop::Xdotool(const std::vector<std::string>& args) const {
  std::vector<std::string> argv{"/usr/bin/xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunToEnd(options_.user.Wrap(argv), ClientEnvironment(), logs_ + "/xdotool.log", Millis(20000));
}

bool FullDesktop::XWindowMapped(const std::string& title) const {
  try {
    Xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"});
    return true;
  } catch (const std::exception&) {
    return false;  // xdotool ends with 1 when it finds nothing
  }
}

void FullDesktop::Type(const std::string& text) const {
  if (options_.x11) {
    Xdotool({"type", "--delay", "15", "--", text});
    return;
  }
  for (const KeyStroke& k : KeyStrokes(text)) Stroke(k);
}

void FullDesktop::Key(const char* name) const {
  if (options_.x11) {
    Xdotool({"key", name});
    return;
  }
  Stroke(NamedKey(name));
}

void FullDesktop::ControlKey(const char* name) const {
  if (options_.x11) {
    Xdotool({"key", std::string("ctrl+") + name});
    return;
  }
  const KeyStroke control = NamedKey("Control_L");
  Send(control, true);
  Stroke(NamedKey(name));
  Send(control, false);
}

// ---- mutter -------------------------------------------------------------------------------

Mutter::Mutter(const FullDesktopOptions& options) : FullDesktop(options) {
  StartBus();
  const std::map<std::string, std::string> session{{"XDG_RUNTIME_DIR", runtime_},
                                                   {"DBUS_SESSION_BUS_ADDRESS", bus_},
                                                   {"HOME", options_.folder},
                                                   {"WAYLAND_DISPLAY", ""},
                                                   {"DISPLAY", ""}};
  pipewire_.emplace(options_.user.Wrap({"/usr/bin/pipewire"}), session, logs_ + "/pipewire.log");
  // The session manager, which links the screenshots' streams, gives up without PipeWire.
  if (!WaitUntil([&] { return pipewire_->Running() && fs::exists(runtime_ + "/pipewire-0"); }, Millis(10000)))
    throw std::runtime_error("PipeWire did not start, see " + logs_ + "/pipewire.log");
  sessionManager_.emplace(options_.user.Wrap({"/usr/bin/wireplumber"}), session, logs_ + "/wireplumber.log");
  waylandDisplay_ = "vk-mutter";
  std::vector<std::string> argv{"/usr/bin/mutter", "--headless", "--wayland", "--virtual-monitor",
                                std::to_string(options_.width) + "x" + std::to_string(options_.height),
                                "--wayland-display", waylandDisplay_};
  if (!options_.x11) argv.push_back("--no-x11");
  mutter_.emplace(options_.user.Wrap(argv), session, logs_ + "/mutter.log");
  if (!WaitUntil([&] { return mutter_->Running() && fs::exists(runtime_ + "/" + waylandDisplay_); }, Millis(20000)))
    throw std::runtime_error("mutter did not start, see " + logs_ + "/mutter.log");
  if (options_.x11) {
    xDisplay_ = WaitForLine(logs_ + "/mutter.log", std::regex("Using public X11 display (:[0-9]+)"), Millis(20000));
    if (xDisplay_.empty()) throw std::runtime_error("mutter started no Xwayland, see " + logs_ + "/mutter.log");
    for (const auto& e : fs::directory_iterator(runtime_))
      if (e.path().filename().string().rfind(".mutter-Xwaylandauth.", 0) == 0) xAuthority_ = e.path().string();
    if (xAuthority_.empty()) throw std::runtime_error("no Xwayland authority file in " + runtime_);
  }
  remote_.emplace(options_.user.Wrap({options_.remoteProgram, "mutter", keys_}), session, logs_ + "/remote.log");
  node_ = WaitForLine(logs_ + "/remote.log", std::regex("node ([0-9]+)"), Millis(20000));
  if (node_.empty()) throw std::runtime_error("no screencast of the monitor, see " + logs_ + "/remote.log");
  // The remote desktop's keyboard appears with its first key, which a client may miss.
  if (!options_.x11) Stroke(NamedKey("Shift_L"));
}

Mutter::~Mutter() {
  remote_.reset();
  mutter_.reset();
  sessionManager_.reset();
  pipewire_.reset();
}

void Mutter::Send(const KeyStroke& key, bool pressed) const {
  char line[48];
  std::snprintf(line, sizeof line, "keysym %x %d", key.keysym, pressed ? 1 : 0);
  WriteCommand(line);
}

QImage Mutter::Screenshot() const {
  const std::string path = options_.folder + "/shots/mutter-shot.png";
  std::error_code ignored;
  fs::remove(path, ignored);
  try {
    RunToEnd(options_.user.Wrap({"/usr/bin/gst-launch-1.0", "-q", "pipewiresrc", "path=" + node_, "num-buffers=1",
                                 "!", "videoconvert", "!", "pngenc", "!", "filesink", "location=" + path}),
             ClientEnvironment(), logs_ + "/gst.log", Millis(15000));
  } catch (const std::exception&) {
    return QImage();
  }
  return QImage(QString::fromStdString(path));
}

// ---- KWin ---------------------------------------------------------------------------------

KWin::KWin(const FullDesktopOptions& options) : FullDesktop(options) {
  StartBus();
  // KWin lets a program take screenshots when a desktop file allows its executable to.
  const std::string data = options_.folder + "/desktop-data";
  fs::create_directories(data + "/applications");
  test_support::WriteText(data + "/applications/vk-desktop-remote.desktop",
                          "[Desktop Entry]\nType=Application\nName=Screenshots of the tests\nExec=" +
                              options_.remoteProgram + "\nNoDisplay=true\n"
                              "X-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2\n");
  for (const auto& p : {data, data + "/applications", data + "/applications/vk-desktop-remote.desktop"})
    GiveTo(options_.user, p);
  // The packaged binary carries a file capability, which a container may not grant: its copy
  // has none. KWin takes its own platform plugin only under its own name.
  const std::string bin = options_.folder + "/kwin-bin";
  fs::create_directories(bin);
  fs::copy_file("/usr/bin/kwin_wayland", bin + "/kwin_wayland", fs::copy_options::overwrite_existing);
  waylandDisplay_ = "vk-kwin";
  std::vector<std::string> argv{bin + "/kwin_wayland", "--virtual", "--width", std::to_string(options_.width),
                                "--height", std::to_string(options_.height), "--socket", waylandDisplay_};
  const std::string xFile = options_.folder + "/xwayland-display";
  if (options_.x11) {
    // Started by KWin once Xwayland is up, with the display and its authority in its environment.
    argv.insert(argv.end(), {"--xwayland", "/bin/sh -c 'echo \"$DISPLAY $XAUTHORITY\" > " + xFile + "'"});
  }
  kwin_.emplace(options_.user.Wrap(argv),
                std::map<std::string, std::string>{{"XDG_RUNTIME_DIR", runtime_},
                                                   {"DBUS_SESSION_BUS_ADDRESS", bus_},
                                                   {"HOME", options_.folder},
                                                   {"XDG_DATA_HOME", data},
                                                   {"XDG_CACHE_HOME", options_.folder + "/desktop-cache"},
                                                   {"KWIN_WAYLAND_NO_PERMISSION_CHECKS", "1"},
                                                   {"QT_QPA_PLATFORM", ""},
                                                   {"WAYLAND_DISPLAY", ""},
                                                   {"DISPLAY", ""}},
                logs_ + "/kwin.log");
  if (!WaitUntil([&] { return kwin_->Running() && fs::exists(runtime_ + "/" + waylandDisplay_); }, Millis(30000)))
    throw std::runtime_error("KWin did not start, see " + logs_ + "/kwin.log");
  if (options_.x11) {
    const std::string line = WaitForLine(xFile, std::regex("(:[0-9]+ .*)\n"), Millis(30000));
    const size_t blank = line.find(' ');
    if (blank == std::string::npos) throw std::runtime_error("KWin started no Xwayland, see " + logs_ + "/kwin.log");
    xDisplay_ = line.substr(0, blank);
    xAuthority_ = line.substr(blank + 1);
  } else {
    fakeInput_.emplace(options_.user.Wrap({options_.fakeInputProgram, keys_}), ClientEnvironment(),
                       logs_ + "/fake-input.log");
    if (WaitForLine(logs_ + "/fake-input.log", std::regex("(ready)"), Millis(10000)).empty())
      throw std::runtime_error("KWin takes no fake input, see " + logs_ + "/fake-input.log");
    Stroke(NamedKey("Shift_L"));
  }
}

KWin::~KWin() {
  fakeInput_.reset();
  kwin_.reset();
}

void KWin::Send(const KeyStroke& key, bool pressed) const {
  WriteCommand("key " + std::to_string(key.code) + (pressed ? " 1" : " 0"));
}

QImage KWin::Screenshot() const {
  const std::string path = options_.folder + "/shots/kwin-shot.png";
  std::error_code ignored;
  fs::remove(path, ignored);
  try {
    RunToEnd(options_.user.Wrap({options_.remoteProgram, "kwin-screenshot", path}), ClientEnvironment(),
             logs_ + "/screenshot.log", Millis(15000));
  } catch (const std::exception&) {
    return QImage();
  }
  return QImage(QString::fromStdString(path));
}

}  // namespace e2e
