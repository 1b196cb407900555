#include "x_session.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xrandr.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace e2e {

bool WaitUntil(const std::function<bool()>& check, Millis timeout) {
  const auto end = Clock::now() + timeout;
  for (;;) {
    if (check()) return true;
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(Millis(10));
  }
}

std::string ToString(const Box& r) {
  return std::to_string(r.w) + "x" + std::to_string(r.h) + "+" + std::to_string(r.x) + "+" + std::to_string(r.y);
}

// ---- ChildProcess ----------------------------------------------------------------------

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                           const std::string& logFile, int passFd) {
  // Everything the child needs is prepared before fork: it only calls async-signal-safe
  // functions afterwards.
  std::map<std::string, std::string> all;
  for (char** e = environ; *e != nullptr; ++e) {
    const char* eq = std::strchr(*e, '=');
    if (eq != nullptr) all[std::string(*e, size_t(eq - *e))] = eq + 1;
  }
  for (const auto& [name, value] : env) {
    if (value.empty())
      all.erase(name);
    else
      all[name] = value;
  }
  std::vector<std::string> envText;
  for (const auto& [name, value] : all) envText.push_back(name + "=" + value);
  std::vector<char*> envp, args;
  for (std::string& s : envText) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argText = argv;
  for (std::string& s : argText) args.push_back(s.data());
  args.push_back(nullptr);

  const int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (log < 0) throw std::runtime_error("cannot open log " + logFile);
  const pid_t parent = ::getpid();
  pid_ = ::fork();
  if (pid_ < 0) {
    ::close(log);
    throw std::runtime_error("fork failed");
  }
  if (pid_ == 0) {
    // The child dies with the test process, whatever ends that.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
    ::setpgid(0, 0);
    const int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, 0);
    ::dup2(log, 1);
    ::dup2(log, 2);
    if (passFd >= 0) {
      if (passFd == 3) {
        ::fcntl(3, F_SETFD, 0);
      } else {
        ::dup2(passFd, 3);
      }
    }
    ::execve(args[0], args.data(), envp.data());
    ::_exit(127);
  }
  ::close(log);
}

ChildProcess::~ChildProcess() { Stop(); }

bool ChildProcess::Running() {
  if (reaped_) return false;
  if (::waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
  return !reaped_;
}

std::optional<int> ChildProcess::WaitForExit(Millis timeout) {
  if (!WaitUntil([this] { return !Running(); }, timeout)) return std::nullopt;
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

void ChildProcess::Stop() {
  if (pid_ <= 0 || !Running()) return;
  ::kill(pid_, SIGTERM);
  if (WaitForExit(Millis(3000))) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, &status_, 0);
  reaped_ = true;
}

// ---- Desktop -------------------------------------------------------------------------

namespace {

// Windows come and go while they are looked at; an error about one that has gone is no
// error of the test.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

std::vector<unsigned long> Cardinals(Display* x, Window w, const char* property, Atom type) {
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> values;
  if (XGetWindowProperty(x, w, XInternAtom(x, property, False), 0, 1024, False, type, &actual, &format, &count,
                         &after, &data) == Success &&
      data != nullptr) {
    if (format == 32) {
      const auto* longs = reinterpret_cast<const unsigned long*>(data);
      values.assign(longs, longs + count);
    }
    XFree(data);
  }
  return values;
}

Window Root(Display* x) { return DefaultRootWindow(x); }

}  // namespace

namespace {

// The first monitor takes the server's one output, which would otherwise stand as a monitor
// of the whole screen beside them; the others have none.
void DeclareMonitors(Display* x, const std::vector<Box>& monitors) {
  int event = 0, error = 0;
  if (!XRRQueryExtension(x, &event, &error)) throw std::runtime_error("no RandR");
  XRRScreenResources* resources = XRRGetScreenResources(x, DefaultRootWindow(x));
  if (resources == nullptr || resources->noutput < 1) throw std::runtime_error("no RandR output");
  for (size_t i = 0; i < monitors.size(); ++i) {
    XRRMonitorInfo* m = XRRAllocateMonitor(x, i == 0 ? 1 : 0);
    const std::string name = "VK-" + std::to_string(i + 1);
    m->name = XInternAtom(x, name.c_str(), False);
    m->primary = i == 0;
    m->x = monitors[i].x;
    m->y = monitors[i].y;
    m->width = monitors[i].w;
    m->height = monitors[i].h;
    m->mwidth = monitors[i].w / 4;  // 0.25 mm per pixel, about 100 dots per inch
    m->mheight = monitors[i].h / 4;
    if (i == 0) m->outputs[0] = resources->outputs[0];
    XRRSetMonitor(x, DefaultRootWindow(x), m);
    XRRFreeMonitors(m);
  }
  XRRFreeScreenResources(resources);
  XSync(x, False);
  int count = 0;
  XRRMonitorInfo* declared = XRRGetMonitors(x, DefaultRootWindow(x), True, &count);
  if (declared != nullptr) XRRFreeMonitors(declared);
  if (count != int(monitors.size()))
    throw std::runtime_error("the server shows " + std::to_string(count) + " monitors");
}

}  // namespace

Desktop::Desktop(const std::string& logFolder, int width, int height, bool windowManager,
                 const std::string& openboxConfig, const std::vector<Box>& monitors) {
  XSetErrorHandler(IgnoreXErrors);
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  xvfb_.emplace(std::vector<std::string>{"/usr/bin/Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten",
                                         "tcp", "-noreset"},
                std::map<std::string, std::string>{}, logFolder + "/xvfb.log", fds[1]);
  ::close(fds[1]);
  std::string number;
  const auto end = Clock::now() + Millis(15000);
  while (number.find('\n') == std::string::npos && Clock::now() < end) {
    pollfd p{fds[0], POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char buffer[16];
    const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
    if (got <= 0) break;
    number.append(buffer, size_t(got));
  }
  ::close(fds[0]);
  if (number.find('\n') == std::string::npos) throw std::runtime_error("Xvfb gave no display number");
  display_ = std::atoi(number.c_str());
  x_ = XOpenDisplay(DisplayName().c_str());
  if (x_ == nullptr) throw std::runtime_error("cannot open display " + DisplayName());
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(x_, &event, &error, &major, &minor)) throw std::runtime_error("no XTest");
  if (!monitors.empty()) DeclareMonitors(x_, monitors);

  if (windowManager) {
    std::vector<std::string> argv{"/usr/bin/openbox"};
    if (!openboxConfig.empty()) argv.insert(argv.end(), {"--config-file", openboxConfig});
    wm_.emplace(argv, std::map<std::string, std::string>{{"DISPLAY", DisplayName()}}, logFolder + "/openbox.log");
    // The window manager announces itself on the root window early in its start and may still
    // drop the windows mapped then: it is ready once it has framed a window of the test's own.
    if (!WaitUntil([this] { return !Cardinals(x_, Root(x_), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty(); },
                   Millis(15000)))
      throw std::runtime_error("openbox did not start");
    const Window probe = XCreateSimpleWindow(x_, Root(x_), 0, 0, 50, 50, 0, 0, 0);
    bool framed = false;
    for (int attempt = 0; attempt < 15 && !framed; ++attempt) {
      XUnmapWindow(x_, probe);
      XMapWindow(x_, probe);
      XSync(x_, False);
      framed = WaitUntil(
          [&] {
            Window root = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(x_, probe, &root, &parent, &children, &count)) return false;
            if (children != nullptr) XFree(children);
            return parent != root;
          },
          Millis(1000));
    }
    XDestroyWindow(x_, probe);
    XSync(x_, False);
    if (!framed) throw std::runtime_error("openbox frames no window");
  }
}

Desktop::~Desktop() {
  wm_.reset();
  if (x_ != nullptr) XCloseDisplay(x_);
  xvfb_.reset();
}

Box Desktop::Screen() const {
  return Box{0, 0, DisplayWidth(x_, DefaultScreen(x_)), DisplayHeight(x_, DefaultScreen(x_))};
}

Box Desktop::WorkArea() const {
  const std::vector<unsigned long> area = Cardinals(x_, Root(x_), "_NET_WORKAREA", XA_CARDINAL);
  if (area.size() < 4) return Screen();
  return Box{int(area[0]), int(area[1]), int(area[2]), int(area[3])};
}

std::vector<XWindow> Desktop::ViewableWindowsOf(pid_t pid) const {
  std::vector<XWindow> found;
  std::function<void(Window)> visit = [&](Window w) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x_, w, &root, &parent, &children, &count)) return;
    for (unsigned i = 0; i < count; ++i) {
      const Window c = children[i];
      XWindowAttributes a;
      if (!XGetWindowAttributes(x_, c, &a) || a.map_state != IsViewable) continue;
      const std::vector<unsigned long> owner = Cardinals(x_, c, "_NET_WM_PID", XA_CARDINAL);
      if (!owner.empty() && pid_t(owner[0]) == pid)
        found.push_back(c);
      else
        visit(c);
    }
    if (children != nullptr) XFree(children);
  };
  XSync(x_, False);
  visit(Root(x_));
  return found;
}

std::string Desktop::NameOf(XWindow w) const {
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string name;
  if (XGetWindowProperty(x_, w, XInternAtom(x_, "_NET_WM_NAME", False), 0, 1024, False,
                         XInternAtom(x_, "UTF8_STRING", False), &actual, &format, &count, &after, &data) == Success &&
      data != nullptr) {
    name.assign(reinterpret_cast<const char*>(data), count);
    XFree(data);
  }
  return name;
}

bool Desktop::IsPopup(XWindow w) const {
  XWindowAttributes a;
  return XGetWindowAttributes(x_, w, &a) && a.override_redirect;
}

Box Desktop::ClientOf(XWindow w) const {
  XWindowAttributes a;
  if (!XGetWindowAttributes(x_, w, &a)) return {};
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(x_, w, Root(x_), 0, 0, &x, &y, &child);
  return Box{x, y, a.width, a.height};
}

Box Desktop::FrameOf(XWindow w) const {
  Window top = w;
  for (;;) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x_, top, &root, &parent, &children, &count)) break;
    if (children != nullptr) XFree(children);
    if (parent == root || parent == 0) break;
    top = parent;
  }
  XWindowAttributes a;
  if (!XGetWindowAttributes(x_, top, &a)) return {};
  // The frame's own border lies outside its geometry.
  return Box{a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width};
}

std::vector<std::string> Desktop::StateOf(XWindow w) const {
  std::vector<std::string> names;
  for (unsigned long atom : Cardinals(x_, w, "_NET_WM_STATE", XA_ATOM)) {
    char* name = XGetAtomName(x_, Atom(atom));
    if (name != nullptr) {
      names.emplace_back(name);
      XFree(name);
    }
  }
  return names;
}

XWindow Desktop::Focused() const {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(x_, &focus, &revert);
  return focus;
}

void Desktop::MoveTo(int x, int y) const {
  XTestFakeMotionEvent(x_, DefaultScreen(x_), x, y, CurrentTime);
  XSync(x_, False);
}

void Desktop::Press(int x, int y) const {
  // Two presses closer in time than the toolkit's double-click interval (400 ms by default)
  // make a double click, which runs a button's action once; a user's separate clicks are
  // further apart.
  const auto next = lastPress_ + Millis(600);
  if (Clock::now() < next) std::this_thread::sleep_until(next);
  lastPress_ = Clock::now();
  MoveTo(x, y);
  XTestFakeButtonEvent(x_, 1, True, CurrentTime);
  XSync(x_, False);
}

void Desktop::Release() const {
  XTestFakeButtonEvent(x_, 1, False, CurrentTime);
  XSync(x_, False);
}

void Desktop::Click(int x, int y) const {
  Press(x, y);
  Release();
  // The hand rests a moment after a click. Qt takes the place of a release from the pointer's
  // latest position when a move has already arrived behind it, so a pointer that jumps away
  // within a millisecond turns the click into a release outside the button.
  std::this_thread::sleep_for(Millis(250));
}

namespace {

void Stroke(Display* x, KeySym sym) {
  const KeyCode code = XKeysymToKeycode(x, sym);
  if (code == 0) throw std::runtime_error("no key for keysym " + std::to_string(sym));
  const bool shifted = XkbKeycodeToKeysym(x, code, 0, 0) != sym && XkbKeycodeToKeysym(x, code, 0, 1) == sym;
  const KeyCode shift = XKeysymToKeycode(x, XK_Shift_L);
  if (shifted) XTestFakeKeyEvent(x, shift, True, CurrentTime);
  XTestFakeKeyEvent(x, code, True, CurrentTime);
  XTestFakeKeyEvent(x, code, False, CurrentTime);
  if (shifted) XTestFakeKeyEvent(x, shift, False, CurrentTime);
  XSync(x, False);
  // A moment between keys, as a fast typist leaves, so the program sees every one in order.
  std::this_thread::sleep_for(Millis(4));
}

}  // namespace

void Desktop::Type(const std::string& text) const {
  for (char c : text) {
    if (c < 0x20 || c > 0x7e) throw std::runtime_error("cannot type this character");
    Stroke(x_, KeySym(c));  // printable ASCII keysyms are their own codes
  }
}

void Desktop::Key(const char* keysymName) const {
  const KeySym sym = XStringToKeysym(keysymName);
  if (sym == NoSymbol) throw std::runtime_error(std::string("unknown key ") + keysymName);
  Stroke(x_, sym);
}

void Desktop::ControlKey(const char* keysymName) const {
  const KeyCode control = XKeysymToKeycode(x_, XK_Control_L);
  XTestFakeKeyEvent(x_, control, True, CurrentTime);
  XSync(x_, False);
  try {
    Key(keysymName);
  } catch (...) {
    XTestFakeKeyEvent(x_, control, False, CurrentTime);
    throw;
  }
  XTestFakeKeyEvent(x_, control, False, CurrentTime);
  XSync(x_, False);
}

Pixels Desktop::Grab(const Box& r) const {
  Pixels p;
  XImage* image = XGetImage(x_, Root(x_), r.x, r.y, unsigned(r.w), unsigned(r.h), AllPlanes, ZPixmap);
  if (image == nullptr) return p;
  p.w = r.w;
  p.h = r.h;
  p.rgb.resize(size_t(r.w) * r.h);
  for (int y = 0; y < r.h; ++y)
    for (int x = 0; x < r.w; ++x) {
      const unsigned long v = XGetPixel(image, x, y);
      // A 24-bit TrueColor visual: red, green and blue masks 0xFF0000, 0xFF00, 0xFF.
      p.rgb[size_t(y) * r.w + x] = uint32_t(v & 0xFFFFFF);
    }
  XDestroyImage(image);
  return p;
}

}  // namespace e2e
