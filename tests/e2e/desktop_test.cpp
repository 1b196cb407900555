// The window program on a real X server (Xvfb), with and without a window manager, worked as
// a user works it: real pointer and key events only. What the screen shows is compared with
// what the engine computes; what a save writes with what the batch converter writes.

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "app/layout.h"
#include "controls/icon_button.h"
#include "controls/icons.h"
#include "graphics/jpeg_image.h"
#include "scenario/engine.h"
#include "scenario/scenario_files.h"
#include "x_session.h"

namespace fs = std::filesystem;
using e2e::Desktop;
using e2e::Millis;
using e2e::Box;

namespace {

constexpr int kScreenW = 1280, kScreenH = 1024;
constexpr const char* kTitle = "Veltrom Szenario Konverter";
constexpr const char* kDialogTitle = "Landschaftsbild einlesen";
constexpr int kLandW = 900, kLandH = 500;
constexpr int kStripW = 640, kStripH = 40;  // lower than the band: BandHeight stays 96

TColor Land(int x, int y) { return RGB(uint8_t(x * 7 + y), uint8_t(y * 3 + (x >> 3)), uint8_t((x ^ y) + 40)); }

// A folder of its own: the scenario, a broken landscape, an empty home and configuration
// folder for the program, and a second copy of the scenario for the batch converter.
struct Workspace {
  fs::path root, scenario, batch, home, config, runtime, logs;

  Workspace() {
    std::string pattern = (fs::temp_directory_path() / "vk-e2e-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root = pattern;
    scenario = root / "szen";
    batch = root / "batch";
    home = root / "home";
    config = root / "config";
    runtime = root / "runtime";
    logs = root / "logs";
    for (const fs::path& p : {scenario, batch, home, config, runtime, logs}) fs::create_directories(p);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    for (const fs::path& folder : {scenario, batch}) {
      Put(folder / "hafen.bmp", fixture::Bmp24(kLandW, kLandH, Land));
      const fixture::Strip mask{kStripW, kStripH, clBlack, {0, 0, 1, 2},
                                [](int x, int y) { return (x / 9 + y / 5) % 3 ? clWhite : clBlack; }};
      Put(folder / "hafen.qx1", fixture::MaskStrip1(mask));
      Put(folder / "HAFEN.QX3", fixture::Strip24(mask));
    }
    // Starts like a bitmap file and ends after a few bytes.
    Put(scenario / "kaputt.bmp", {'B', 'M', 0x40, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0, 0x28});
  }
  ~Workspace() {
    if (!::testing::Test::HasFailure()) fs::remove_all(root);  // logs of a failure stay
  }
  static void Put(const fs::path& p, const std::vector<uint8_t>& bytes) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  std::map<std::string, std::string> ProgramEnvironment(const Desktop& desktop) const {
    return {{"DISPLAY", desktop.DisplayName()},
            {"QT_QPA_PLATFORM", "xcb"},
            {"HOME", home.string()},
            {"XDG_CONFIG_HOME", config.string()},
            {"XDG_RUNTIME_DIR", runtime.string()},
            {"SESSION_MANAGER", ""}};
  }
};

std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<char> Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// The strip as the engine converts it, 0xRRGGBB row by row.
std::vector<uint32_t> EngineConvertedStrip(const std::string& landscape) {
  struct Window : scenario::ScenarioWindow {
    std::string path;
    std::optional<std::string> ChooseLandscape() override { return path; }
    void FormResize() override {}
    void ProcessMessages() override {}
  } window;
  window.path = landscape;
  SetDisplayBitsPerPixel(24);
  scenario::Scenario s;
  scenario::Load(s, window);
  scenario::Convert(s);
  const TBitmap& b = s.iStr.Picture.Bitmap();
  std::vector<uint32_t> rgb;
  std::vector<uint8_t> row(size_t(b.Width()) * 3);
  for (int y = 0; y < b.Height(); ++y) {
    b.ReadRow24(y, 0, b.Width(), row.data());
    for (int x = 0; x < b.Width(); ++x) rgb.push_back(uint32_t(row[3 * x + 2]) << 16 | row[3 * x + 1] << 8 | row[3 * x]);
  }
  return rgb;
}

// How many pixels of the w x h block at the top-left of `screen` differ from expected(x, y).
int Differences(const e2e::Pixels& screen, int w, int h, const std::function<uint32_t(int, int)>& expected) {
  int differ = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) differ += screen.At(x, y) != expected(x, y);
  return differ;
}

uint32_t Rgb(TColor c) { return uint32_t(RedOf(c)) << 16 | GreenOf(c) << 8 | BlueOf(c); }

// The program on a desktop, with the places of its controls taken from the layout rules and
// the window's real client area.
class Program {
 public:
  Program(Desktop& desktop, const Workspace& ws)
      : desktop_(desktop),
        logs_(ws.logs.string()),
        process_({SZENKONV_PROGRAM}, ws.ProgramEnvironment(desktop), (ws.logs / "szenkonv.log").string()) {
    if (!e2e::WaitUntil([&] { return MainWindow() != 0; }, Millis(20000)))
      throw std::runtime_error("the main window did not appear");
  }

  e2e::ChildProcess& Process() { return process_; }

  XWindow MainWindow() const {
    for (XWindow w : desktop_.ViewableWindowsOf(process_.Pid()))
      if (desktop_.NameOf(w) == kTitle) return w;
    return 0;
  }
  std::vector<XWindow> Windows() const { return desktop_.ViewableWindowsOf(process_.Pid()); }
  XWindow WindowNamed(const std::string& name) const {
    for (XWindow w : Windows())
      if (desktop_.NameOf(w) == name) return w;
    return 0;
  }
  // The error box: a window of the program, no pop-up, other than the main window and the
  // dialog.
  XWindow ErrorBox() const {
    for (XWindow w : Windows())
      if (!desktop_.IsPopup(w) && desktop_.NameOf(w) != kTitle && desktop_.NameOf(w) != kDialogTitle) return w;
    return 0;
  }

  Box Client() const { return desktop_.ClientOf(MainWindow()); }
  layout::WindowLayout Layout(int bandHeight = 96) const {
    const Box c = Client();
    return layout::ComputeLayout(c.w, c.h, bandHeight);
  }
  // A button in root coordinates.
  Box Button(layout::Bounds layout::WindowLayout::*button) const {
    const Box c = Client();
    const layout::WindowLayout l = Layout();
    const layout::Bounds b = l.*button;
    return Box{c.x + l.pBtn.Left + b.Left, c.y + l.pBtn.Top + b.Top, b.Width, b.Height};
  }
  void ClickButton(layout::Bounds layout::WindowLayout::*button) const {
    // As a user waits for the window to come back to life after a dialog or a box has
    // closed: the window manager hands the focus back first.
    if (desktop_.HasWindowManager() && !e2e::WaitUntil([&] { return Focused() == MainWindow(); }, Millis(10000)))
      throw std::runtime_error("the main window does not get the focus back");
    const Box b = Button(button);
    desktop_.Click(b.x + b.w / 2, b.y + b.h / 2);
    // Off the button at once, so that no tooltip opens over the window.
    const Box c = Client();
    desktop_.MoveTo(c.x + c.w / 3, c.y + 10);
  }
  // The four buttons show their icons where the layout puts them for the client area the
  // window has now. Until then the program has not yet laid itself out for its size, and a
  // click at a computed place could hit something else.
  bool ButtonsShown() const {
    using L = layout::WindowLayout;
    const std::pair<layout::Bounds L::*, QImage> buttons[] = {{&L::bLad, icons::LoadIcon()},
                                                              {&L::bCnv, icons::ConvertIcon()},
                                                              {&L::bSav, icons::SaveIcon()},
                                                              {&L::bEnd, icons::EndIcon()}};
    for (const auto& [button, picture] : buttons) {
      const Box b = Button(button);
      const QImage icon = picture.convertToFormat(QImage::Format_ARGB32);
      const QPoint origin = IconOrigin(QSize(b.w, b.h), icon.size());
      const e2e::Pixels screen = desktop_.Grab(b);
      if (screen.rgb.empty()) return false;
      for (int y = 0; y < b.h; ++y)
        for (int x = 0; x < b.w; ++x) {
          const QPoint at = QPoint(x, y) - origin;
          if (!icon.rect().contains(at)) continue;
          const QRgb pixel = icon.pixel(at);
          if (qAlpha(pixel) == 255 && screen.At(x, y) != (pixel & 0xFFFFFF)) return false;
        }
    }
    return true;
  }
  void WaitForLayout() const {
    if (!e2e::WaitUntil([&] { return ButtonsShown(); }, Millis(10000)))
      throw std::runtime_error("the buttons do not show at their places in " + e2e::ToString(Client()));
  }

  // Where the landscape and the strip show, in root coordinates.
  Box LandscapeView() const {
    const Box c = Client();
    const layout::WindowLayout l = Layout();
    return Box{c.x + l.pBld.Left + l.rBld.Left, c.y + l.pBld.Top + l.rBld.Top, l.rBld.Width, l.rBld.Height};
  }
  Box StripView() const {
    const Box c = Client();
    const layout::WindowLayout l = Layout();
    return Box{c.x + l.pStr.Left + l.rStr.Left, c.y + l.pStr.Top + l.rStr.Top, l.rStr.Width, l.rStr.Height};
  }

  // Load through the dialog: the path typed into it, then Return.
  void Load(const std::string& path) {
    ClickButton(&layout::WindowLayout::bLad);
    XWindow dialog = 0;
    ASSERT_TRUE(e2e::WaitUntil([&] { return (dialog = WindowNamed(kDialogTitle)) != 0; }, Millis(10000)))
        << "no dialog" << Shot("no-dialog");
    ASSERT_TRUE(e2e::WaitUntil([&] { return Focused() == dialog; }, Millis(10000))) << "the dialog has no focus";
    desktop_.Type(path);
    desktop_.Key("Return");
    ASSERT_TRUE(e2e::WaitUntil([&] { return WindowNamed(kDialogTitle) == 0; }, Millis(10000)))
        << "the dialog stays";
  }

  XWindow Focused() const { return desktop_.Focused(); }

  // Keeps the screen as it is now beside the logs, for the message of a failure.
  std::string Shot(const std::string& name) const {
    const e2e::Pixels p = desktop_.Grab(desktop_.Screen());
    QImage image(p.w, p.h, QImage::Format_RGB32);
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x) image.setPixel(x, y, p.At(x, y));
    const std::string path = logs_ + "/" + name + ".png";
    image.save(QString::fromStdString(path), "PNG");
    return ", screen in " + path;
  }

 private:
  Desktop& desktop_;
  std::string logs_;
  e2e::ChildProcess process_;
};

struct Case {
  const char* name;
  bool windowManager;
};

class OnTheDesktop : public ::testing::TestWithParam<Case> {};

TEST_P(OnTheDesktop, load_convert_save_and_end_with_real_input) {
  Workspace ws;
  Desktop desktop(ws.logs.string(), kScreenW, kScreenH, GetParam().windowManager);
  Program program(desktop, ws);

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
  ASSERT_NO_FATAL_FAILURE(program.Load((ws.scenario / "kaputt.bmp").string()));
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
  ASSERT_NO_FATAL_FAILURE(program.Load(landscape));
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

  if (const char* shot = std::getenv("VK_E2E_SCREENSHOT"); shot != nullptr && GetParam().windowManager) {
    const Box frame = desktop.FrameOf(program.MainWindow());
    const e2e::Pixels p = desktop.Grab(frame);
    QImage image(p.w, p.h, QImage::Format_RGB32);
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x) image.setPixel(x, y, p.At(x, y));
    EXPECT_TRUE(image.scaledToWidth(640, Qt::SmoothTransformation).save(QString::fromLocal8Bit(shot), "PNG"));
  }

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
  Program program(desktop, ws);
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

}  // namespace
