// Measures the window program on Xvfb with openbox, worked through XTest like the desktop
// tests, with the benchmark's 8000 x 4000 JPEG landscape:
//   - from Return in the dialog to the landscape on the screen,
//   - a drag of the landscape: from each pointer move to the moved picture on the screen.
// The screen is read back until it shows what the engine says it must show.
//
// Usage: desktop_measure [loads, default 5] [drag steps, default 40]
// With VK_E2E_SCREENSHOT=<file.png> it also converts strip 1 and keeps a picture of the window.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "graphics/jpeg_image.h"
#include "program.h"
#include "scenario/engine.h"
#include "scenario/headless_window.h"
#include "scenario/scenario_files.h"
#include "synthetic_scenario.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Waits, reading the screen as fast as it can, until box shows expected(x, y).
Clock::duration Until(const Desktop& desktop, const Box& box, const std::function<uint32_t(int, int)>& expected,
                      Clock::time_point from) {
  const auto end = from + Millis(30000);
  for (;;) {
    const Pixels p = desktop.Grab(box);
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

}  // namespace

int main(int argc, char** argv) {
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
  scenario::HeadlessWindow headless(files.maskLandscape);
  scenario::Scenario s;
  scenario::Load(s, headless);
  const TBitmap& land = s.iBld.Picture.Bitmap();
  const auto landAt = [&](int x, int y) {
    uint8_t bgr[3];
    land.ReadRow24(y, x, 1, bgr);
    return uint32_t(bgr[2]) << 16 | uint32_t(bgr[1]) << 8 | bgr[0];
  };

  Desktop desktop((root / "logs").string(), 1280, 1024, true);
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
    opened.push_back(Ms(Until(desktop, probe, landAt, from)));
    std::printf("open %d: %.0f ms\n", i + 1, opened.back());
  }

  // The README's picture: strip 1 converted, the window scaled to 640 pixels wide.
  if (const char* shot = std::getenv("VK_E2E_SCREENSHOT")) {
    const Box strip = program.StripView();
    const Pixels before = desktop.Grab(strip);
    program.ClickButton(&layout::WindowLayout::bCnv);
    if (!WaitUntil([&] { return desktop.Grab(strip).rgb != before.rgb; }, Millis(20000)))
      throw std::runtime_error("convert changed nothing");
    program.MoveAway();
    const Pixels p = desktop.Grab(desktop.FrameOf(program.MainWindow()));
    QImage image(p.w, p.h, QImage::Format_RGB32);
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x) image.setPixel(x, y, p.At(x, y));
    if (!image.scaledToWidth(640, Qt::SmoothTransformation).save(QString::fromLocal8Bit(shot), "PNG"))
      throw std::runtime_error("cannot write the screenshot");
  }

  // Drag: press near the bottom-right corner of the landscape view, move left and up step by
  // step, staying on the screen.
  const Box view = program.LandscapeView();
  const int px = view.x + view.w - 40, py = view.y + view.h - 40;
  desktop.Press(px, py);
  std::vector<double> drags;
  int dx = 0, dy = 0;
  for (int i = 0; i < steps; ++i) {
    dx += 25;
    dy += i % 2 ? 23 : 0;
    const Box probe{view.x + 100, view.y + 100, 48, 48};
    const auto from = Clock::now();
    desktop.MoveTo(px - dx, py - dy);
    try {
      drags.push_back(
          Ms(Until(desktop, probe, [&](int x, int y) { return landAt(100 + x + dx, 100 + y + dy); }, from)));
    } catch (const std::exception& e) {
      throw std::runtime_error(std::string(e.what()) + " at drag step " + std::to_string(i) + program.Shot("drag"));
    }
  }
  desktop.Release();
  program.ClickButton(&layout::WindowLayout::bEnd);
  const auto status = program.Process().WaitForExit(Millis(10000));

  const Figures o = Of(opened), d = Of(drags);
  std::printf("\nfrom Open to the landscape on the screen: median %.0f ms, worst %.0f ms (%d loads)\n", o.median,
              o.worst, loads);
  std::printf("drag repaint: median %.1f ms, worst %.1f ms (%d steps)\n", d.median, d.worst, steps);
  fs::remove_all(root);
  return status == std::optional<int>(0) ? 0 : 1;
}
