// Measures the window program on Xvfb with openbox, worked through XTest like the desktop
// tests, with the benchmark's 8000 x 4000 JPEG landscape:
//   - from Return in the dialog to the landscape on the screen,
//   - a drag of the landscape: from each pointer move to the moved picture on the screen.
// The screen is read back until it shows what the engine says it must show.
//
// Usage: desktop_measure [--sway] [loads, default 5] [drag steps, default 40]
// With --sway on sway (headless) instead, worked through the seat's cursor and wtype.
// With VK_E2E_SCREENSHOT=<file.png> it also converts strip 1 and keeps a picture of the window.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "graphics/jpeg/jpeg_image.h"
#include "program.h"
#include "scenario/engine.h"
#include "scenario/run_log.h"
#include "scenario/scenario_files.h"
#include "screen_geometry.h"
#include "synthetic_scenario.h"
#include "wayland_session.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Waits, reading the screen as fast as it can, until box shows expected(x, y).
Clock::duration Until(const std::function<Pixels(const Box&)>& grab, const Box& box,
                      const std::function<uint32_t(int, int)>& expected, Clock::time_point from) {
  const auto end = from + Millis(30000);
  for (;;) {
    const Pixels p = grab(box);
    bool same = !p.rgb.empty();
    for (int y = 0; same && y < box.h; ++y)
      for (int x = 0; same && x < box.w; ++x) same = p.At(x, y) == expected(x, y);
    if (same) return Clock::now() - from;
    if (Clock::now() > end) {
      int differ = 0;
      for (int y = 0; y < box.h; ++y)
        for (int x = 0; x < box.w; ++x) differ += p.At(x, y) != expected(x, y);
      throw std::runtime_error("the screen does not show what it should: " + std::to_string(differ) +
                               " pixels differ in " + ToString(box));
    }
  }
}

struct Figures {
  double median = 0, worst = 0;
};
Figures Of(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v[v.size() / 2], v.back()};
}

void Report(const std::vector<double>& opened, const std::vector<double>& drags) {
  const Figures o = Of(opened), d = Of(drags);
  std::printf("\nfrom Open to the landscape on the screen: median %.0f ms, worst %.0f ms (%zu loads)\n", o.median,
              o.worst, opened.size());
  std::printf("drag repaint: median %.1f ms, worst %.1f ms (%zu steps)\n", d.median, d.worst, drags.size());
}

// A desktop's pointer, as each session drives it.
struct DragPointer {
  std::function<void(int x, int y)> press, moveTo;  // moveTo: with the button held
  std::function<void()> release;
};

// Drags the landscape from near the bottom-right corner of its view left and up, step by step,
// and returns how long the screen took after each step to show the moved picture. shot: where
// a failed step's screen was kept.
std::vector<double> MeasureDrag(const Box& view, int steps, const std::function<Pixels(const Box&)>& grab,
                                const std::function<uint32_t(int, int)>& landAt, const DragPointer& pointer,
                                const std::function<std::string()>& shot) {
  const int px = view.x + view.w - 40, py = view.y + view.h - 40;
  pointer.press(px, py);
  const Box probe{view.x + 100, view.y + 100, 48, 48};
  std::vector<double> drags;
  int dx = 0, dy = 0;
  for (int i = 0; i < steps; ++i) {
    dx += 25;
    dy += i % 2 ? 23 : 0;
    pointer.moveTo(px - dx, py - dy);
    const auto from = Clock::now();
    try {
      drags.push_back(Ms(Until(grab, probe, [&](int x, int y) { return landAt(100 + x + dx, 100 + y + dy); }, from)));
    } catch (const std::exception& e) {
      throw std::runtime_error(std::string(e.what()) + " at drag step " + std::to_string(i) + shot());
    }
  }
  pointer.release();
  return drags;
}

// The same on sway (headless, run by an unprivileged user when root measures), worked through
// the seat's cursor and typed keys, the screen read through grim. Each read of the screen is
// a grim run of its own, so the figures include the time of one such read.
int MeasureOnSway(const fs::path& root, const bench::ScenarioFiles& files, const fs::path& small,
                  const std::function<uint32_t(int, int)>& landAt, int loads, int steps) {
  const RunAs user = UnprivilegedUser();
  const fs::path session = root / "sway";
  fs::create_directories(session);
  if (user.switchUser) {
    // The program reads the scenario as that user.
    std::vector<fs::path> given{session, root / "home", root / "runtime", files.folder};
    for (const auto& e : fs::directory_iterator(files.folder)) given.push_back(e.path());
    for (const fs::path& p : given)
      if (::chown(p.c_str(), user.uid, user.gid) != 0) throw std::runtime_error("chown failed");
  }
  Sway sway(session.string(), user, 1280, 1024, VIRTUAL_POINTER_PROGRAM);
  std::map<std::string, std::string> env = sway.ClientEnvironment();
  env.erase("SWAYSOCK");
  env.insert({{"QT_QPA_PLATFORM", "wayland"}, {"HOME", (root / "home").string()},
              {"XDG_CONFIG_HOME", (root / "home").string()}});
  ChildProcess program(user.Wrap({SZENKONV_PROGRAM}), env, (root / "logs" / "szenkonv.log").string());
  const auto view = [&](const std::string& name) -> std::optional<Sway::View> {
    for (const auto& v : sway.ViewsOf(program.Pid()))
      if (v.name == name) return v;
    return std::nullopt;
  };
  if (!WaitUntil([&] { return view(kTitle).has_value(); }, Millis(20000))) throw std::runtime_error("no window");
  ScreenGeometry geometry{view(kTitle)->client, 96, 1.0};
  const auto grab = [&](const Box& b) { return sway.Grab(b); };
  if (!WaitUntil([&] { return geometry.ButtonsShown(grab); }, Millis(10000)))
    throw std::runtime_error("the buttons do not show");
  const auto click = [&](layout::Bounds layout::WindowLayout::*button) {
    const Box b = geometry.Button(button);
    sway.Click(b.x + b.w / 2, b.y + b.h / 2);
  };
  const auto typeIntoDialog = [&](const std::string& path) {
    click(&layout::WindowLayout::bLad);
    if (!WaitUntil([&] { return view(kDialogTitle) && view(kDialogTitle)->focused; }, Millis(10000)))
      throw std::runtime_error("no dialog");
    sway.MoveTo(geometry.client.x + geometry.client.w - 40, geometry.client.y + 10);
    sway.Type(path);
  };
  const auto dialogGone = [&] {
    if (!WaitUntil([&] { return !view(kDialogTitle); }, Millis(10000))) throw std::runtime_error("the dialog stays");
  };

  std::vector<double> opened;
  for (int i = 0; i < loads; ++i) {
    typeIntoDialog(small.string());
    sway.Key("Return");
    dialogGone();
    geometry.bandHeight = bench::kStripHeight;  // both scenarios have strips 300 rows high
    typeIntoDialog(files.maskLandscape);
    const Box landView = geometry.LandscapeView();
    // The key goes to the program at the end of the wtype run.
    sway.Key("Return");
    const auto from = Clock::now();
    opened.push_back(Ms(Until(grab, Box{landView.x, landView.y, 64, 64}, landAt, from)));
    dialogGone();
    std::printf("open %d: %.0f ms\n", i + 1, opened.back());
  }

  int pointerX = 0, pointerY = 0;  // the seat's cursor moves by steps
  const DragPointer pointer{[&](int x, int y) {
                              sway.Press(x, y);
                              pointerX = x, pointerY = y;
                            },
                            [&](int x, int y) {
                              sway.MoveBy(x - pointerX, y - pointerY);
                              pointerX = x, pointerY = y;
                            },
                            [&] { sway.Release(); }};
  const std::vector<double> drags = MeasureDrag(geometry.LandscapeView(), steps, grab, landAt, pointer, [&] {
    const std::string shot = (root / "logs" / "drag.png").string();
    sway.Screenshot().save(QString::fromStdString(shot));
    return ", screen in " + shot;
  });
  click(&layout::WindowLayout::bEnd);
  const auto status = program.WaitForExit(Millis(10000));
  // What one read of the screen takes, for the figures above.
  std::vector<double> reads;
  for (int i = 0; i < 20; ++i) {
    const auto from = Clock::now();
    grab(Box{0, 0, 64, 64});
    reads.push_back(Ms(Clock::now() - from));
  }
  Report(opened, drags);
  std::printf("one read of the screen (grim): median %.1f ms\n", Of(reads).median);
  return status == std::optional<int>(0) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const bool sway = argc > 1 && std::string(argv[1]) == "--sway";
  if (sway) --argc, ++argv;
  const int loads = argc > 1 ? std::atoi(argv[1]) : 5;
  const int steps = argc > 2 ? std::atoi(argv[2]) : 40;
  const char* tmp = std::getenv("TMPDIR");
  const fs::path root = fs::path(tmp != nullptr ? tmp : "/tmp") / ("vk-measure-" + std::to_string(::getpid()));
  fs::create_directories(root / "home");
  fs::create_directories(root / "logs");
  fs::create_directories(root / "runtime");
  fs::permissions(root / "runtime", fs::perms::owner_all, fs::perm_options::replace);

  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::printf("building the 8000 x 4000 scenario ...\n");
  const bench::ScenarioFiles files = bench::MakeScenarioFiles(root.string());
  // A small second scenario to load between two timed loads, so that each one changes the screen.
  const fs::path small = fs::path(files.folder) / "klein.bmp";
  {
    const std::vector<uint8_t> bytes =
        fixture::Bmp24(200, 150, [](int x, int y) { return RGB(uint8_t(x), 90, uint8_t(y)); });
    std::ofstream(small, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  fs::copy_file(files.strip1Bit, fs::path(files.folder) / "klein.qx1");

  // What the screen must show: the landscape as the engine decodes it for a 24-bit display.
  SetDisplayBitsPerPixel(24);
  scenario::RunLog progress;
  scenario::Scenario s;
  scenario::Load(s, progress, scenario::MakePlan(files.maskLandscape));
  const TBitmap& land = s.Landscape.Bitmap();
  const auto landAt = [&](int x, int y) {
    uint8_t bgr[3];
    land.ReadRow24(y, x, 1, bgr);
    return uint32_t(bgr[2]) << 16 | uint32_t(bgr[1]) << 8 | bgr[0];
  };

  if (sway) {
    const int status = MeasureOnSway(root, files, small, landAt, loads, steps);
    fs::remove_all(root);
    return status;
  }

  Desktop desktop((root / "logs").string(), 1280, 1024, true);
  const auto xGrab = [&](const Box& b) { return desktop.Grab(b); };
  const std::map<std::string, std::string> env{{"DISPLAY", desktop.DisplayName()},
                                               {"QT_QPA_PLATFORM", "xcb"},
                                               {"HOME", (root / "home").string()},
                                               {"XDG_CONFIG_HOME", (root / "home").string()},
                                               {"XDG_RUNTIME_DIR", (root / "runtime").string()}};
  Program program(desktop, env, (root / "logs").string());
  if (!WaitUntil([&] { return desktop.FrameOf(program.MainWindow()) == desktop.WorkArea(); }, Millis(10000)))
    throw std::runtime_error("the window does not fit the screen");
  program.WaitForLayout();

  std::vector<double> opened;
  for (int i = 0; i < loads; ++i) {
    program.Load(small.string());
    program.SetBandHeight(bench::kStripHeight);  // both scenarios have strips 300 rows high
    program.TypeIntoDialog(files.maskLandscape);
    const Box view = program.LandscapeView();
    const Box probe{view.x, view.y, 64, 64};
    const auto from = Clock::now();
    desktop.Key("Return");
    opened.push_back(Ms(Until(xGrab, probe, landAt, from)));
    std::printf("open %d: %.0f ms\n", i + 1, opened.back());
  }

  // Drag: press near the bottom-right corner of the landscape view, move left and up step by
  // step, staying on the screen.
  const DragPointer pointer{[&](int x, int y) { desktop.Press(x, y); }, [&](int x, int y) { desktop.MoveTo(x, y); },
                            [&] { desktop.Release(); }};
  const std::vector<double> drags =
      MeasureDrag(program.LandscapeView(), steps, xGrab, landAt, pointer, [&] { return program.Shot("drag"); });

  // The README's picture: strip 1 converted, the landscape panned to its hills and lake, and
  // the bottom-right part of the window at its own pixels, buttons included.
  if (const char* shot = std::getenv("VK_E2E_SCREENSHOT")) {
    // (the drag above has panned the landscape already)
    const Box strip = program.StripView();
    const Pixels before = desktop.Grab(strip);
    program.ClickButton(&layout::WindowLayout::bCnv);
    if (!WaitUntil([&] { return desktop.Grab(strip).rgb != before.rgb; }, Millis(20000)))
      throw std::runtime_error("convert changed nothing");
    const Box view = program.LandscapeView();
    for (int stroke = 0; stroke < 2; ++stroke) {
      desktop.Press(view.x + view.w - 20, view.y + view.h - 20);
      for (int step = 1; step <= 10; ++step)
        desktop.MoveTo(view.x + view.w - 20 - step * 110, view.y + view.h - 20 - step * 75);
      desktop.Release();
    }
    program.MoveAway();
    std::this_thread::sleep_for(Millis(500));
    const Box client = program.Client();
    const Box part{client.x + client.w - 960, client.y + client.h - 600, 960, 600};
    const Pixels p = desktop.Grab(part);
    QImage image(p.w, p.h, QImage::Format_RGB32);
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x) image.setPixel(x, y, p.At(x, y));
    if (!image.save(QString::fromLocal8Bit(shot), "PNG")) throw std::runtime_error("cannot write the screenshot");
  }
  program.ClickButton(&layout::WindowLayout::bEnd);
  const auto status = program.Process().WaitForExit(Millis(10000));

  Report(opened, drags);
  fs::remove_all(root);
  return status == std::optional<int>(0) ? 0 : 1;
}
