// The window program on a real X server (Xvfb), with and without a window manager, worked as
// a user works it: real pointer and key events only. What the screen shows is compared with
// what the engine computes; what a save writes with what the batch converter writes.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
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
  e2e::ExpectSavedAsTheBatchCommand(ws, expected);
  if (HasFatalFailure()) return;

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

// The open dialog's detail view as a screenshot of the dialog shows it, found from the pixels
// alone: the view is the widest run of one colour (its background) across the dialog's middle,
// its frame what lies between that and the dialog's own background, its header the band
// between the frame's top and the first row of the view, the columns' bounds the lines that
// cross the header from top to bottom.
struct DetailsView {
  int left = 0, right = 0, top = 0, bottom = 0;  // the view's background, dialog coordinates
  int frameLeft = 0, frameBottom = 0;  // how far the view's edges reach beyond its background
  int headerTop = 0;
  std::vector<int> columnStarts;  // x where each column starts; the header's end last
  uint32_t base = 0;              // the list's background
  std::vector<uint32_t> header;   // each header row's colour, from headerTop down
  uint32_t Background(int y) const { return y >= top ? base : header[size_t(y - headerTop)]; }
};

int Grey(uint32_t rgb) { return int((rgb >> 16 & 0xFF) + (rgb >> 8 & 0xFF) + (rgb & 0xFF)) / 3; }

// Text on the light backgrounds of the view and its header: far darker than the background.
bool Ink(uint32_t pixel, uint32_t background) { return Grey(background) - Grey(pixel) > 64; }

std::optional<DetailsView> FindDetailsView(const e2e::Pixels& s) {
  if (s.w < 3 || s.h < 3) return std::nullopt;
  const int middle = s.h / 2;
  const uint32_t dialog = s.At(0, middle);
  DetailsView v;
  for (int x = 0, run = 0; x < s.w; x += run) {
    for (run = 1; x + run < s.w && s.At(x + run, middle) == s.At(x, middle);) ++run;
    if (run > v.right - v.left && s.At(x, middle) != dialog) v.left = x, v.right = x + run;
  }
  if (v.left < 1) return std::nullopt;
  v.base = s.At(v.left, middle);
  for (v.top = middle; v.top > 0 && s.At(v.left, v.top - 1) == v.base;) --v.top;
  for (v.bottom = middle; v.bottom < s.h && s.At(v.left, v.bottom) == v.base;) ++v.bottom;
  const uint32_t frame = s.At(v.left - 1, middle);
  while (v.left - v.frameLeft - 1 >= 0 && s.At(v.left - v.frameLeft - 1, middle) != dialog) ++v.frameLeft;
  for (int x = v.left; x < v.right; ++x) {
    int edge = 0;
    while (v.bottom + edge < s.h && s.At(x, v.bottom + edge) != dialog) ++edge;
    v.frameBottom = std::max(v.frameBottom, edge);
  }
  for (v.headerTop = v.top - 1; v.headerTop > 0 && s.At(v.left, v.headerTop) != frame;) --v.headerTop;
  ++v.headerTop;
  if (v.top - v.headerTop < 3) return std::nullopt;
  // Each header row is one colour but for its text and the lines between the columns.
  for (int y = v.headerTop; y < v.top; ++y) {
    std::map<uint32_t, int> count;
    for (int x = v.left; x < v.right; ++x) ++count[s.At(x, y)];
    v.header.push_back(std::max_element(count.begin(), count.end(), [](const auto& a, const auto& b) {
                         return a.second < b.second;
                       })->first);
  }
  // The header ends where its first row turns into the dialog's background, if it does.
  int end = v.left;
  while (end < v.right && s.At(end, v.headerTop) != dialog) ++end;
  v.columnStarts.push_back(v.left);
  for (int x = v.left + 1; x < end; ++x) {
    int crossed = 0;
    for (int y = v.headerTop; y < v.top - 1; ++y) crossed += s.At(x, y) != v.Background(y);
    if (crossed == v.top - 1 - v.headerTop) v.columnStarts.push_back(x + 1);
  }
  v.columnStarts.push_back(end);
  return v;
}

// Text of the view within [from, to) of rows [top, bottom).
struct Text {
  int left = 0, right = 0;     // first ink column, one past the last
  int height = 0;              // ink rows of the whole text
  std::vector<int> glyphs;     // ink rows of each run of inked columns, left to right
  // An ellipsis: two or more marks side by side no higher than a third of the text (dots),
  // where a whole text has single ones ("17.12.26", "1,29 MiB").
  bool Elided() const {
    for (size_t i = 1; i < glyphs.size(); ++i)
      if (3 * glyphs[i - 1] <= height && 3 * glyphs[i] <= height) return true;
    return false;
  }
};

std::optional<Text> FindText(const e2e::Pixels& s, const DetailsView& v, int from, int to, int top, int bottom) {
  Text t;
  int first = bottom, last = top - 1;
  int glyphTop = bottom, glyphBottom = top - 1;
  for (int x = from; x <= to; ++x) {
    bool inked = false;
    for (int y = top; y < bottom && x < to; ++y)
      if (Ink(s.At(x, y), v.Background(y))) {
        inked = true;
        glyphTop = std::min(glyphTop, y);
        glyphBottom = std::max(glyphBottom, y);
      }
    if (inked) {
      if (t.right == 0) t.left = x;
      t.right = x + 1;
    } else if (glyphBottom >= glyphTop) {
      t.glyphs.push_back(glyphBottom - glyphTop + 1);
      first = std::min(first, glyphTop);
      last = std::max(last, glyphBottom);
      glyphTop = bottom, glyphBottom = top - 1;
    }
  }
  if (t.glyphs.empty()) return std::nullopt;
  t.height = last - first + 1;
  return t;
}

// At the smallest screen of these tests, opened with Ctrl+O on a folder with a landscape of
// known size and date, the open dialog's detail view shows every column whole: four columns in
// its header, no horizontal scrollbar under the list, no title or entry elided, and the last
// column's texts not cut by the view's edge. All of it read from the screen.
TEST(OnTheSmallestScreen, open_dialog_shows_every_column_whole) {
  Workspace ws;
  const fs::path landscape = ws.scenario / "hafen.bmp";
  std::tm modified{};
  modified.tm_year = 2026 - 1900, modified.tm_mon = 11, modified.tm_mday = 17, modified.tm_hour = 9,
  modified.tm_min = 5, modified.tm_isdst = -1;
  const std::time_t at = std::mktime(&modified);  // shown as "17.12.26 09:05", its size as "1,29 MiB"
  const timespec times[2] = {{at, 0}, {at, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, landscape.c_str(), times, 0), 0);

  Desktop desktop(ws.logs.string(), 1024, 768, true);
  // Started with the landscape, the program opens its next dialog in the landscape's folder.
  Program program(desktop, ws.ProgramEnvironment(desktop), ws.logs.string(), {landscape.string()});
  program.WaitForLayout();
  const Box land = program.LandscapeView();
  const auto landAt = [](int x, int y) { return Rgb(Land(x, y)); };
  ASSERT_TRUE(e2e::WaitUntil(
      [&] { return Differences(desktop.Grab(Box{land.x, land.y, 64, 64}), 64, 64, landAt) == 0; }, Millis(20000)))
      << "the landscape does not show" << program.Shot("landscape");
  ASSERT_TRUE(e2e::WaitUntil([&] { return program.Focused() == program.MainWindow(); }, Millis(10000)));
  program.MoveAway();
  desktop.ControlKey("o");
  XWindow dialog = 0;
  ASSERT_TRUE(e2e::WaitUntil(
      [&] { return (dialog = program.WindowNamed(kDialogTitle)) != 0 && program.Focused() == dialog; }, Millis(10000)))
      << "no dialog with the focus" << program.Shot("no-dialog");

  // The dialog reads its folder in the background: wait until the view shows both landscapes
  // of the folder (hafen.bmp and kaputt.bmp) and the screen has settled.
  e2e::Pixels shot;
  std::optional<DetailsView> view;
  std::vector<std::pair<int, int>> entries;  // the rows of each entry, from top to bottom
  const auto read = [&] {
    const e2e::Pixels before = shot;
    shot = desktop.Grab(desktop.ClientOf(dialog));
    view = FindDetailsView(shot);
    entries.clear();
    if (!view) return false;
    for (int y = view->top; y < view->bottom; ++y) {
      bool inked = false;
      for (int x = view->left; x < view->right && !inked; ++x) inked = Ink(shot.At(x, y), view->base);
      if (inked && (entries.empty() || entries.back().second != y)) entries.emplace_back(y, y);
      if (inked) entries.back().second = y + 1;
    }
    return entries.size() == 2 && shot.rgb == before.rgb;
  };
  const bool settled = e2e::WaitUntil(read, Millis(10000));
  ASSERT_TRUE(view.has_value()) << "no detail view found" << program.Shot("dialog");
  EXPECT_TRUE(settled) << entries.size() << " entries shown" << program.Shot("dialog");
  const DetailsView& v = *view;
  SCOPED_TRACE("dialog at " + e2e::ToString(desktop.ClientOf(dialog)) + ", view x " + std::to_string(v.left) + "-" +
               std::to_string(v.right) + ", y " + std::to_string(v.top) + "-" + std::to_string(v.bottom));
  // Name, size, type, date.
  ASSERT_EQ(v.columnStarts.size(), 5u) << program.Shot("dialog");
  // A horizontal scrollbar would lie between the list and the frame's bottom edge.
  EXPECT_EQ(v.frameBottom, v.frameLeft) << "a horizontal scrollbar under the list";
  // Every title and every entry's text whole: none elided; the last column's not cut by the
  // view's edge either, so as much room after it as before it.
  std::vector<std::pair<int, int>> rows = entries;
  rows.emplace(rows.begin(), v.headerTop, v.top - 1);
  for (const auto& [top, bottom] : rows)
    for (size_t column = 0; column < 4; ++column) {
      const int start = v.columnStarts[column], end = std::min(v.columnStarts[column + 1], v.right);
      const std::string what = "column " + std::to_string(column) + ", rows " + std::to_string(top) + "-" +
                               std::to_string(bottom) + " at x " + std::to_string(start) + "-" + std::to_string(end);
      const std::optional<Text> text = FindText(shot, v, start, end, top, bottom);
      if (!text) {
        ADD_FAILURE() << what << " shows no text";
        continue;
      }
      EXPECT_FALSE(text->Elided()) << what << " is elided";
      if (column == 3) {
        EXPECT_GE(end - text->right, text->left - start) << what << " is cut: ink " << text->left << "-" << text->right;
      }
    }
  if (HasFailure()) std::cout << program.Shot("dialog") << std::endl;

  // Escape closes the dialog and leaves the main window alone; Ctrl+Q ends the program.
  desktop.Key("Escape");
  ASSERT_TRUE(e2e::WaitUntil([&] { return program.Windows() == std::vector<XWindow>{program.MainWindow()}; },
                             Millis(10000)))
      << "the dialog stays" << program.Shot("dialog-stays");
  ASSERT_TRUE(e2e::WaitUntil([&] { return program.Focused() == program.MainWindow(); }, Millis(10000)));
  desktop.ControlKey("q");
  EXPECT_EQ(program.Process().WaitForExit(Millis(10000)), std::optional<int>(0));
}

}  // namespace

