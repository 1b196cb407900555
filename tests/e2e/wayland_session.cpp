#include "wayland_session.h"

#include <pwd.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/temp_folder.h"

namespace e2e {

namespace fs = std::filesystem;

std::vector<std::string> RunAs::Wrap(const std::vector<std::string>& argv) const {
  if (!switchUser) return argv;
  std::vector<std::string> wrapped{"/usr/bin/setpriv", "--reuid=" + std::to_string(uid),
                                   "--regid=" + std::to_string(gid), "--clear-groups", "--"};
  wrapped.insert(wrapped.end(), argv.begin(), argv.end());
  return wrapped;
}

RunAs UnprivilegedUser() {
  if (::geteuid() != 0) return RunAs{};
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr) throw std::runtime_error("no user nobody to run the compositor as");
  return RunAs{true, nobody->pw_uid, nobody->pw_gid};
}

std::string RunToEnd(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                     const std::string& logFile, Millis timeout) {
  std::error_code ignored;
  fs::remove(logFile, ignored);
  std::optional<int> status;
  {
    ChildProcess child(argv, env, logFile);
    status = child.WaitForExit(timeout);
  }
  std::ifstream in(logFile);
  std::stringstream text;
  text << in.rdbuf();
  if (status != std::optional<int>(0))
    throw std::runtime_error(argv[0] + (status ? " ended with " + std::to_string(*status) : " did not end") +
                             ": " + text.str());
  return text.str();
}

namespace {

QImage ReadNewestPng(const std::string& folder, const std::string& prefix) {
  fs::path newest;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().rfind(prefix, 0) == 0 && e.path().extension() == ".png") newest = e.path();
  if (newest.empty()) return QImage();
  QImage shot(QString::fromStdString(newest.string()));
  fs::remove(newest);
  return shot;
}

}  // namespace

// ---- weston ---------------------------------------------------------------------------------

Weston::Weston(const std::string& folder, int width, int height)
    : folder_(folder), runtime_(folder + "/weston-runtime"), socket_("vk-weston-" + std::to_string(::getpid())) {
  fs::create_directories(runtime_);
  fs::permissions(runtime_, fs::perms::owner_all, fs::perm_options::replace);
  char colour[16];
  std::snprintf(colour, sizeof colour, "0xff%06x", kPanelColour);
  test_support::WriteText(folder + "/weston.ini", std::string("[core]\nshell=desktop-shell.so\nidle-time=0\n"
                                            "[shell]\npanel-position=top\npanel-color=") +
                                    colour + "\nbackground-color=0xff102030\nlocking=false\nanimation=none\n"
                                             "startup-animation=none\nclose-animation=none\n");
  // --debug lets the screenshooter client take shots.
  weston_.emplace(std::vector<std::string>{"/usr/bin/weston", "--backend=headless-backend.so", "--use-pixman",
                                           "--width=" + std::to_string(width), "--height=" + std::to_string(height),
                                           "--socket=" + socket_, "--config=" + folder + "/weston.ini", "--debug",
                                           "--idle-time=0"},
                  std::map<std::string, std::string>{{"XDG_RUNTIME_DIR", runtime_}, {"WAYLAND_DISPLAY", ""},
                                                     {"DISPLAY", ""}},
                  folder + "/weston.log");
  // Ready once the panel is drawn.
  if (!WaitUntil(
          [&] {
            if (!weston_->Running()) return false;
            const QImage shot = fs::exists(runtime_ + "/" + socket_) ? Screenshot() : QImage();
            return !shot.isNull() && (shot.pixel(shot.width() / 2, 2) & 0xFFFFFF) == kPanelColour;
          },
          Millis(20000)))
    throw std::runtime_error("weston did not start, see " + folder + "/weston.log");
}

Weston::~Weston() { weston_.reset(); }

std::map<std::string, std::string> Weston::ClientEnvironment() const {
  return {{"WAYLAND_DISPLAY", socket_}, {"XDG_RUNTIME_DIR", runtime_}, {"DISPLAY", ""}};
}

QImage Weston::Screenshot() const {
  // The screenshooter writes its file into the folder it runs in.
  const std::string shots = folder_ + "/shots";
  fs::create_directories(shots);
  std::map<std::string, std::string> env = ClientEnvironment();
  try {
    RunToEnd({"/bin/sh", "-c", "cd \"$1\" && exec /usr/bin/weston-screenshooter", "sh", shots}, env,
             folder_ + "/screenshooter.log", Millis(10000));
  } catch (const std::exception&) {
    return QImage();
  }
  return ReadNewestPng(shots, "wayland-screenshot");
}

// ---- sway ------------------------------------------------------------------------------------

Sway::Sway(const std::string& folder, const RunAs& user, int width, int height, const std::string& virtualPointer)
    : folder_(folder), runtime_(folder + "/sway-runtime"), logs_(folder), user_(user) {
  fs::create_directories(runtime_);
  fs::permissions(runtime_, fs::perms::owner_all, fs::perm_options::replace);
  const std::string config = folder + "/sway.config";
  test_support::WriteText(config, "output HEADLESS-1 resolution " + std::to_string(width) + "x" + std::to_string(height) +
                    " position 0 0\nxwayland disable\ndefault_border normal 2\nfocus_follows_mouse no\n"
                    "bar {\n  position top\n  status_command while :; do sleep 3600; done\n}\n");
  if (user_.switchUser) {
    for (const std::string& p : {runtime_, config})
      if (::chown(p.c_str(), user_.uid, user_.gid) != 0) throw std::runtime_error("chown failed: " + p);
  }
  socket_ = runtime_ + "/sway-ipc.sock";
  sway_.emplace(user_.Wrap({"/usr/bin/sway", "-c", config}),
                std::map<std::string, std::string>{{"XDG_RUNTIME_DIR", runtime_},
                                                   {"WLR_BACKENDS", "headless"},
                                                   {"WLR_LIBINPUT_NO_DEVICES", "1"},
                                                   {"WLR_RENDERER", "pixman"},
                                                   {"SWAYSOCK", socket_},
                                                   {"HOME", folder},
                                                   {"WAYLAND_DISPLAY", ""},
                                                   {"DISPLAY", ""}},
                logs_ + "/sway.log");
  if (!WaitUntil([&] { return sway_->Running() && fs::exists(runtime_ + "/wayland-1") && fs::exists(socket_); },
                 Millis(20000)))
    throw std::runtime_error("sway did not start, see " + logs_ + "/sway.log");
  if (!WaitUntil(
          [&] {
            try {
              return Swaymsg({"-t", "get_outputs"}).find("HEADLESS-1") != std::string::npos;
            } catch (const std::exception&) {
              return false;
            }
          },
          Millis(10000)))
    throw std::runtime_error("sway shows no output");
  moves_ = folder + "/pointer-moves";
  if (::mkfifo(moves_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
  if (user_.switchUser && ::chown(moves_.c_str(), user_.uid, user_.gid) != 0) throw std::runtime_error("chown failed");
  pointer_.emplace(user_.Wrap({virtualPointer, moves_}), ClientEnvironment(), logs_ + "/virtual-pointer.log");
  if (!WaitUntil([&] { return Swaymsg({"-t", "get_seats"}).find("\"pointer\"") != std::string::npos; },
                 Millis(10000)))
    throw std::runtime_error("the seat got no pointer, see " + logs_ + "/virtual-pointer.log");
}

Sway::~Sway() {
  pointer_.reset();
  sway_.reset();
}

std::map<std::string, std::string> Sway::ClientEnvironment() const {
  return {{"WAYLAND_DISPLAY", "wayland-1"}, {"XDG_RUNTIME_DIR", runtime_}, {"DISPLAY", ""}, {"SWAYSOCK", socket_}};
}

std::string Sway::Swaymsg(const std::vector<std::string>& args) const {
  std::vector<std::string> argv{"/usr/bin/swaymsg", "-s", socket_};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunToEnd(argv, ClientEnvironment(), logs_ + "/swaymsg.log", Millis(10000));
}

nlohmann::json Sway::Tree() const { return nlohmann::json::parse(Swaymsg({"-t", "get_tree"})); }

namespace {

Box BoxOf(const nlohmann::json& r) {
  return Box{r.at("x").get<int>(), r.at("y").get<int>(), r.at("width").get<int>(), r.at("height").get<int>()};
}

}  // namespace

std::vector<Sway::View> Sway::ViewsOf(pid_t pid) const {
  std::vector<View> views;
  std::function<void(const nlohmann::json&)> visit = [&](const nlohmann::json& node) {
    if (node.contains("pid") && node["pid"].is_number() && node["pid"].get<pid_t>() == pid) {
      const Box rect = BoxOf(node.at("rect")), window = BoxOf(node.at("window_rect")),
                deco = BoxOf(node.at("deco_rect"));
      View v;
      v.name = node.value("name", std::string());
      v.client = Box{rect.x + window.x, rect.y + window.y, window.w, window.h};
      v.outer = Box{rect.x, rect.y - deco.h, rect.w, rect.h + deco.h};
      v.focused = node.value("focused", false);
      views.push_back(v);
    }
    for (const char* children : {"nodes", "floating_nodes"})
      if (node.contains(children))
        for (const nlohmann::json& child : node[children]) visit(child);
  };
  visit(Tree());
  return views;
}

Box Sway::WorkspaceArea() const {
  Box area;
  std::function<void(const nlohmann::json&)> visit = [&](const nlohmann::json& node) {
    if (node.value("type", std::string()) == "workspace" && node.value("name", std::string()) != "__i3_scratch")
      area = BoxOf(node.at("rect"));
    if (node.contains("nodes"))
      for (const nlohmann::json& child : node["nodes"]) visit(child);
  };
  visit(Tree());
  return area;
}

void Sway::MoveTo(int x, int y) const { Swaymsg({"seat", "-", "cursor", "set", std::to_string(x), std::to_string(y)}); }

void Sway::MoveBy(int dx, int dy) const {
  // The virtual pointer holds the FIFO open for reading, so this open does not wait.
  const int fifo = ::open(moves_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fifo < 0) throw std::runtime_error("the virtual pointer takes no moves");
  const std::string line = "move " + std::to_string(dx) + " " + std::to_string(dy) + "\n";
  const bool written = ::write(fifo, line.data(), line.size()) == ssize_t(line.size());
  ::close(fifo);
  if (!written) throw std::runtime_error("cannot write to the virtual pointer");
}

void Sway::Press(int x, int y) const {
  MoveTo(x, y);
  // The client sees the pointer enter before the press.
  std::this_thread::sleep_for(Millis(100));
  Swaymsg({"seat", "-", "cursor", "press", "button1"});
}

void Sway::Release() const { Swaymsg({"seat", "-", "cursor", "release", "button1"}); }

void Sway::Click(int x, int y) const {
  Press(x, y);
  Release();
  // Separate clicks, not a double click (Qt's interval is 400 ms).
  std::this_thread::sleep_for(Millis(500));
}

void Sway::Type(const std::string& text) const {
  for (char c : text)
    if (c < 0x20 || c > 0x7e) throw std::runtime_error("cannot type this character");
  // A little time between keys, as a fast typist leaves, so the program sees every one in order.
  Wtype({"-d", "4", "--", text});
}

void Sway::Key(const char* keyName) const { Wtype({"-k", keyName}); }

void Sway::ControlKey(const char* keyName) const { Wtype({"-M", "ctrl", "-k", keyName, "-m", "ctrl"}); }

void Sway::Wtype(const std::vector<std::string>& args) const {
  // Each run brings its own keyboard and keymap; a key that follows the keymap at once is
  // lost by the client, so the keys wait a moment.
  std::vector<std::string> argv{"/usr/bin/wtype", "-s", "150"};
  argv.insert(argv.end(), args.begin(), args.end());
  RunToEnd(argv, ClientEnvironment(), logs_ + "/wtype.log", Millis(20000));
}

QImage Sway::Screenshot() const {
  const std::string path = folder_ + "/shots/sway-shot.png";
  fs::create_directories(folder_ + "/shots");
  std::error_code ignored;
  fs::remove(path, ignored);
  RunToEnd({"/usr/bin/grim", path}, ClientEnvironment(), logs_ + "/grim.log", Millis(10000));
  return QImage(QString::fromStdString(path));
}

}  // namespace e2e

namespace e2e {

Pixels Sway::Grab(const Box& r) const {
  const std::string path = folder_ + "/shots/sway-part.png";
  fs::create_directories(folder_ + "/shots");
  const std::string region = std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
                             std::to_string(r.h);
  RunToEnd({"/usr/bin/grim", "-g", region, path}, ClientEnvironment(), logs_ + "/grim.log", Millis(10000));
  const QImage part(QString::fromStdString(path));
  Pixels p;
  if (part.size() != QSize(r.w, r.h)) return p;
  const QImage rgb = part.convertToFormat(QImage::Format_RGB32);
  p.w = r.w;
  p.h = r.h;
  p.rgb.resize(size_t(r.w) * r.h);
  for (int y = 0; y < r.h; ++y)
    for (int x = 0; x < r.w; ++x) p.rgb[size_t(y) * r.w + x] = rgb.pixel(x, y) & 0xFFFFFF;
  return p;
}

}  // namespace e2e
