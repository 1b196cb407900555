// The window program on a real X server (Xvfb), with and without a window manager, worked as
// a user works it: real pointer and key events only. What the screen shows is compared with
// what the engine computes; what a save writes with what the batch converter writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "layout/window_layout.h"
#include "program.h"
#include "scenario_workspace.h"
#include "x_session.h"

namespace fs = std::filesystem;
using e2e::Desktop;
using e2e::Millis;
using e2e::Program;
using e2e::kDialogTitle;
using e2e::kTitle;
using e2e::Box;

namespace {

constexpr int kScreenW = 1280, kScreenH = 1024;
using e2e::Workspace;
using e2e::kLandW;
using e2e::kLandH;
using e2e::kStripW;
using e2e::kStripH;
using e2e::Land;
using e2e::Rgb;
using e2e::Entries;
using e2e::Bytes;
using e2e::Differences;
using e2e::EngineConvertedStrip;

struct Case {
  const char* name;
  bool windowManager;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class OnTheDesktop : public ::testing::TestWithParam<Case> {};

TEST_P(OnTheDesktop, load_convert_save_and_end_with_real_input) {
  Workspace ws;
  Desktop desktop(ws.logs.string(), kScreenW, kScreenH, GetParam().windowManager);
  const auto started = e2e::Clock::now();
  Program program(desktop, ws.ProgramEnvironment(desktop), ws.logs.string());
  e2e::ReportTime(std::string("X11 ") + GetParam().name + ": from start to the main window mapped", started);

  // The frame, title bar and borders included, covers the available area; without a
  // window manager there is no frame and the client area is the whole screen.
  const Box area = desktop.WorkArea();
  if (GetParam().windowManager) {
    EXPECT_TRUE(e2e::WaitUntil([&] { return desktop.FrameOf(program.MainWindow()) == area; }, Millis(10000)))
        << "frame " << e2e::ToString(desktop.FrameOf(program.MainWindow())) << ", area " << e2e::ToString(area);
    EXPECT_TRUE(area.Contains(program.Client()));
    EXPECT_NE(program.Client(), area);  // a frame around it
  } else {
    EXPECT_TRUE(e2e::WaitUntil([&] { return program.Client() == desktop.Screen(); }, Millis(10000)))
        << "client " << e2e::ToString(program.Client());
  }
  for (auto button : {&layout::WindowLayout::bLad, &layout::WindowLayout::bCnv, &layout::WindowLayout::bSav,
                      &layout::WindowLayout::bEnd})
    EXPECT_TRUE(desktop.Screen().Contains(program.Button(button))) << e2e::ToString(program.Button(button));
  program.WaitForLayout();  // and all four show their icons there

  // A broken landscape: the error box, dismissed with its OK key, and the program goes on.
  program.Load((ws.scenario / "kaputt.bmp").string());
  XWindow box = 0;
  // Windows of the closing dialog may still come and go: the box is the one that takes the focus.
  ASSERT_TRUE(e2e::WaitUntil([&] { return (box = program.ErrorBox()) != 0 && program.Focused() == box; },
                             Millis(10000)))
      << "no error box with the focus";
  desktop.Key("Return");  // its OK button
  ASSERT_TRUE(e2e::WaitUntil([&] { return program.Windows().size() == 1; }, Millis(10000))) << "the box stays";
  ASSERT_TRUE(program.Process().Running());

  // The real scenario: the landscape shows at the top-left of its view.
  const std::string landscape = (ws.scenario / "hafen.bmp").string();
  program.Load(landscape);
  const Box land = program.LandscapeView();
  const int landW = std::min(kLandW, land.w), landH = std::min(kLandH, land.h);
  const auto landAt = [](int x, int y) { return Rgb(Land(x, y)); };
  EXPECT_TRUE(e2e::WaitUntil(
      [&] { return Differences(desktop.Grab(Box{land.x, land.y, landW, landH}), landW, landH, landAt) == 0; },
      Millis(20000)))
      << Differences(desktop.Grab(Box{land.x, land.y, landW, landH}), landW, landH, landAt) << " pixels differ";
  // Nothing of the dialog is left: the main window is the program's only window.
  EXPECT_EQ(program.Windows(), std::vector<XWindow>{program.MainWindow()});

  // One click on convert shows the strip as the engine converts it.
  const std::vector<uint32_t> converted = EngineConvertedStrip(landscape);
  ASSERT_EQ(converted.size(), size_t(kStripW) * kStripH);
  const Box strip = program.StripView();
  const int stripW = std::min(kStripW, strip.w);
  const auto convertedAt = [&](int x, int y) { return converted[size_t(y) * kStripW + x]; };
  const auto stripDiffers = [&] {
    return Differences(desktop.Grab(Box{strip.x, strip.y, stripW, kStripH}), stripW, kStripH, convertedAt);
  };
  ASSERT_NE(stripDiffers(), 0) << "the strip shows converted before convert was pressed";
  program.ClickButton(&layout::WindowLayout::bCnv);
  EXPECT_TRUE(e2e::WaitUntil([&] { return stripDiffers() == 0; }, Millis(10000)))
      << stripDiffers() << " pixels of the strip differ from the converted strip" << program.Shot("strip");
  program.MoveAway();

  // Save: the same files, byte for byte, as the batch converter writes from the same folder.
  {
    e2e::ChildProcess batch({BATCH_PROGRAM, (ws.batch / "hafen.bmp").string()}, {},
                            (ws.logs / "batch.log").string());
    ASSERT_EQ(batch.WaitForExit(Millis(30000)), std::optional<int>(0));
  }
  const std::vector<std::string> expected = Entries(ws.batch);
  ASSERT_GT(expected.size(), 5u);  // three inputs, the landscape and two strips written
  program.ClickButton(&layout::WindowLayout::bSav);
  std::vector<std::string> written = Entries(ws.scenario);
  written.erase(std::remove(written.begin(), written.end(), "kaputt.bmp"), written.end());
  EXPECT_TRUE(e2e::WaitUntil(
      [&] {
        written = Entries(ws.scenario);
        written.erase(std::remove(written.begin(), written.end(), "kaputt.bmp"), written.end());
        return written == expected;
      },
      Millis(20000)));
  ASSERT_EQ(written, expected);
  for (const std::string& name : expected)
    EXPECT_TRUE(Bytes(ws.scenario / name) == Bytes(ws.batch / name)) << name;

  // End: the program ends by itself with status 0, having written nothing else.
  program.ClickButton(&layout::WindowLayout::bEnd);
  EXPECT_EQ(program.Process().WaitForExit(Millis(10000)), std::optional<int>(0));
  EXPECT_TRUE(fs::is_empty(ws.home)) << "the home folder was written";
  EXPECT_TRUE(fs::is_empty(ws.config)) << "the configuration folder was written";
}

INSTANTIATE_TEST_SUITE_P(Desktop, OnTheDesktop,
                         ::testing::Values(Case{"openbox", true}, Case{"no_window_manager", false}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A window manager that maximises every new window (as a start-maximised request does) keeps
// it maximised: the program does not fit the frame over it.
TEST(OnTheDesktopMaximised, start_maximised_stays_maximised) {
  Workspace ws;
  const fs::path rc = ws.root / "rc.xml";
  std::ofstream(rc) << "<?xml version=\"1.0\"?>\n<openbox_config xmlns=\"http://openbox.org/3.4/rc\">"
                       "<applications><application class=\"*\"><maximized>yes</maximized></application>"
                       "</applications></openbox_config>\n";
  Desktop desktop(ws.logs.string(), kScreenW, kScreenH, true, rc.string());
  Program program(desktop, ws.ProgramEnvironment(desktop), ws.logs.string());
  const auto maximised = [&] {
    const std::vector<std::string> state = desktop.StateOf(program.MainWindow());
    return std::count(state.begin(), state.end(), "_NET_WM_STATE_MAXIMIZED_VERT") == 1 &&
           std::count(state.begin(), state.end(), "_NET_WM_STATE_MAXIMIZED_HORZ") == 1 &&
           desktop.FrameOf(program.MainWindow()) == desktop.WorkArea();
  };
  ASSERT_TRUE(e2e::WaitUntil(maximised, Millis(10000)));
  // Still so once the program has seen its frame and laid itself out for it; the end button
  // sits in the corner.
  program.WaitForLayout();
  std::this_thread::sleep_for(Millis(300));
  EXPECT_TRUE(maximised());
  const Box client = program.Client(), end = program.Button(&layout::WindowLayout::bEnd);
  EXPECT_EQ(end.y + end.h, client.y + client.h);
  EXPECT_EQ(end.x + end.w + 2, client.x + client.w);
  program.ClickButton(&layout::WindowLayout::bEnd);
  EXPECT_EQ(program.Process().WaitForExit(Millis(10000)), std::optional<int>(0));
}

// Two monitors side by side, of different sizes, the first primary: the window covers the
// available area of the monitor under the pointer when it starts (the primary one when the
// pointer is over none), and never reaches into the other.
TEST(OnTwoMonitors, opens_on_the_monitor_under_the_pointer_and_never_spans) {
  const Box left{0, 0, 1280, 1024}, right{1280, 0, 1024, 768};
  const struct {
    const char* name;
    int pointerX, pointerY;
    Box monitor;
  } cases[] = {{"pointer on the left, primary monitor", 600, 500, left},
               {"pointer on the right monitor", 1800, 300, right},
               {"pointer below the right monitor, on none", 1800, 900, left}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Workspace ws;
    Desktop desktop(ws.logs.string(), 2304, 1024, true, "", {left, right});
    desktop.MoveTo(c.pointerX, c.pointerY);
    Program program(desktop, ws.ProgramEnvironment(desktop), ws.logs.string());
    EXPECT_TRUE(e2e::WaitUntil([&] { return desktop.FrameOf(program.MainWindow()) == c.monitor; }, Millis(10000)))
        << "frame " << e2e::ToString(desktop.FrameOf(program.MainWindow())) << program.Shot("monitors");
    program.WaitForLayout();
    for (auto button : {&layout::WindowLayout::bLad, &layout::WindowLayout::bCnv, &layout::WindowLayout::bSav,
                        &layout::WindowLayout::bEnd})
      EXPECT_TRUE(c.monitor.Contains(program.Button(button))) << e2e::ToString(program.Button(button));
    program.ClickButton(&layout::WindowLayout::bEnd);
    EXPECT_EQ(program.Process().WaitForExit(Millis(10000)), std::optional<int>(0));
  }
}

// Scaled for high density: the frame lies within the screen and covers it but for a margin
// of at most three logical pixels kept against the toolkit's rounding, the buttons sit where the layout puts them in logical
// pixels and show their icons sharp; Ctrl+Q, typed for real, ends the program.
TEST(OnTheDesktopHighDensity, frame_within_the_screen_layout_in_logical_pixels_and_sharp_icons) {
  const struct {
    const char* variable;
    const char* value;
    double ratio;
  } cases[] = {{"QT_SCALE_FACTOR", "2", 2.0}, {"QT_SCREEN_SCALE_FACTORS", "1.5", 1.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
    Workspace ws;
    Desktop desktop(ws.logs.string(), kScreenW, kScreenH, true);
    std::map<std::string, std::string> env = ws.ProgramEnvironment(desktop);
    env[c.variable] = c.value;
    Program program(desktop, env, ws.logs.string());
    program.SetRatio(c.ratio);
    const Box area = desktop.WorkArea();
    const auto fits = [&] {
      const Box frame = desktop.FrameOf(program.MainWindow());
      const int slack = int(std::ceil(3 * c.ratio));
      return area.Contains(frame) && frame.x - area.x < slack && frame.y - area.y < slack &&
             area.x + area.w - (frame.x + frame.w) < slack && area.y + area.h - (frame.y + frame.h) < slack;
    };
    EXPECT_TRUE(e2e::WaitUntil(fits, Millis(10000)))
        << "frame " << e2e::ToString(desktop.FrameOf(program.MainWindow())) << ", area " << e2e::ToString(area);
    program.WaitForLayout();
    std::this_thread::sleep_for(Millis(300));
    EXPECT_TRUE(fits()) << "frame " << e2e::ToString(desktop.FrameOf(program.MainWindow()));
    const Box client = program.Client(), end = program.Button(&layout::WindowLayout::bEnd);
    EXPECT_LE(std::abs(end.y + end.h - (client.y + client.h)), 1);
    EXPECT_LE(std::abs(end.x + end.w + program.Device(2) - (client.x + client.w)), 1);
    ASSERT_TRUE(e2e::WaitUntil([&] { return program.Focused() == program.MainWindow(); }, Millis(10000)));
    desktop.ControlKey("q");
    EXPECT_EQ(program.Process().WaitForExit(Millis(10000)), std::optional<int>(0));
  }
}

}  // namespace
