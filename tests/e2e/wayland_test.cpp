// The window program on Wayland compositors that the tests start themselves: weston with its
// desktop shell and panel (its headless backend takes no input: geometry and screenshots),
// and sway, worked as a user works it, through the seat's cursor and typed keys. What the
// screen shows is compared with what the engine computes, what a save writes with what the
// batch converter writes.

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <thread>

#include "full_desktops.h"
#include "scenario_workspace.h"
#include "screen_geometry.h"
#include "wayland_session.h"

namespace {

namespace fs = std::filesystem;
using e2e::Box;
using e2e::Millis;
using L = layout::WindowLayout;

constexpr int kOutputW = 1280, kOutputH = 1024;
constexpr const char* kTitle = "Veltrom Szenario Konverter";
constexpr const char* kDialogTitle = "Landschaftsbild einlesen";

std::map<std::string, std::string> ProgramEnvironment(const e2e::Workspace& ws,
                                                      std::map<std::string, std::string> display) {
  display.insert({{"QT_QPA_PLATFORM", "wayland"},
                  {"HOME", ws.home.string()},
                  {"XDG_CONFIG_HOME", ws.config.string()},
                  {"SESSION_MANAGER", ""},
                  {"QT_WAYLAND_DISABLE_WINDOWDECORATION", ""}});
  return display;
}

// Where a w x h block of pattern lies in shot, searched row by row; pixels where pattern gives
// nothing are not compared.
std::optional<QPoint> Find(const QImage& shot, int w, int h,
                           const std::function<std::optional<uint32_t>(int, int)>& pattern) {
  const QImage rgb = shot.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y + h <= rgb.height(); ++y)
    for (int x = 0; x + w <= rgb.width(); ++x) {
      bool all = true;
      for (int py = 0; py < h && all; ++py)
        for (int px = 0; px < w && all; ++px)
          if (const auto want = pattern(px, py)) all = (rgb.pixel(x + px, y + py) & 0xFFFFFF) == *want;
      if (all) return QPoint(x, y);
    }
  return std::nullopt;
}

// The landscape's top-left corner on the screen.
std::optional<QPoint> FindLandscape(const QImage& shot) {
  return Find(shot, 24, 6, [](int x, int y) { return std::optional<uint32_t>(e2e::Rgb(e2e::Land(x, y))); });
}

// The end button's face on the screen: 24 x 26 with the icon centred in it and cut off at its
// edges.
std::optional<QPoint> FindEndButton(const QImage& shot) {
  const QImage icon = icons::EndIcon().convertToFormat(QImage::Format_ARGB32);
  const QPoint origin = IconOrigin(QSize(24, 26), icon.size());
  return Find(shot, 24, 26, [&](int x, int y) -> std::optional<uint32_t> {
    const QPoint at = QPoint(x, y) - origin;
    if (!icon.rect().contains(at) || qAlpha(icon.pixel(at)) != 255) return std::nullopt;
    return icon.pixel(at) & 0xFFFFFF;
  });
}

// The client area from a screenshot: from the landscape's corner (its view lies 2 pixels inside
// the client area) and the end button's (the column's last button, 2 pixels from the right
// edge, on the bottom edge).
Box ClientFrom(const QPoint& land, const QPoint& end) {
  return Box{land.x() - 2, land.y() - 2, end.x() + 24 + 2 - (land.x() - 2), end.y() + 26 - (land.y() - 2)};
}

// weston, its desktop shell and panel at 1280 x 1024: the program started with a scenario on
// its command line takes the whole area below the panel, maximised, shows all four buttons
// and the landscape loaded at start.
TEST(OnWeston, maximised_below_the_panel_with_every_button_and_the_file_loaded) {
  e2e::Workspace ws;
  e2e::Weston weston(ws.logs.string(), kOutputW, kOutputH);
  const auto started = e2e::Clock::now();
  e2e::ChildProcess program({SZENKONV_PROGRAM, (ws.scenario / "hafen.bmp").string()},
                            ProgramEnvironment(ws, weston.ClientEnvironment()), (ws.logs / "szenkonv.log").string());
  QImage shot;
  std::optional<QPoint> land, end;
  EXPECT_TRUE(e2e::WaitReportingShown(
      "weston: from start to the landscape on the screen", started,
      [&] {
        shot = weston.Screenshot();
        return !shot.isNull() && (land = FindLandscape(shot)) && (end = FindEndButton(shot));
      },
      Millis(30000)))
      << "landscape " << bool(land) << ", end button " << bool(end);
  ASSERT_TRUE(land && end);
  shot.save(QString::fromStdString((ws.logs / "weston.png").string()));

  const Box client = ClientFrom(*land, *end);
  const e2e::ScreenGeometry geometry{client};
  EXPECT_TRUE(geometry.ButtonsShown([&](const Box& b) { return e2e::Cut(shot, b); })) << e2e::ToString(client);

  int panel = 0;
  while (panel < shot.height() && (shot.pixel(shot.width() / 2, panel) & 0xFFFFFF) == e2e::Weston::kPanelColour) ++panel;
  EXPECT_GT(panel, 10);
  // Below the panel, within the output, and taking all of it but the window's decoration.
  const Box output{0, 0, kOutputW, kOutputH};
  EXPECT_TRUE(output.Contains(client)) << e2e::ToString(client);
  EXPECT_GE(client.y, panel) << e2e::ToString(client);
  EXPECT_LE(client.y, panel + 48) << e2e::ToString(client);
  EXPECT_LE(client.x, 8) << e2e::ToString(client);
  EXPECT_GE(client.x + client.w, kOutputW - 8) << e2e::ToString(client);
  EXPECT_GE(client.y + client.h, kOutputH - 8) << e2e::ToString(client);
  EXPECT_TRUE(program.Running());
}

// sway at 1280 x 1024 with its bar, as an unprivileged user: the window fills the workspace;
// load (a broken landscape first, its error box closed with Return), convert, save and end,
// with the seat's pointer and typed keys; Ctrl+U converts as the button does.
TEST(OnSway, load_convert_save_and_end_with_real_input) {
  e2e::Workspace ws;
  const e2e::RunAs user = e2e::UnprivilegedUser();
  if (user.switchUser) ws.GiveTo(user.uid, user.gid);
  e2e::Sway sway(ws.root.string(), user, kOutputW, kOutputH, VIRTUAL_POINTER_PROGRAM);
  std::map<std::string, std::string> env = ProgramEnvironment(ws, sway.ClientEnvironment());
  env.erase("SWAYSOCK");
  const auto started = e2e::Clock::now();
  e2e::ChildProcess program(user.Wrap({SZENKONV_PROGRAM}), env, (ws.logs / "szenkonv.log").string());
  const auto views = [&] { return sway.ViewsOf(program.Pid()); };
  const auto named = [&](const std::string& name) -> std::optional<e2e::Sway::View> {
    for (const auto& v : views())
      if (v.name == name) return v;
    return std::nullopt;
  };
  ASSERT_TRUE(e2e::WaitUntil([&] { return named(kTitle).has_value(); }, Millis(20000))) << "no main window";
  e2e::ReportTime("sway: from start to the main window in sway's tree", started);

  // The window with sway's title bar fills the workspace: the output less the bar.
  const Box area = sway.WorkspaceArea();
  EXPECT_GT(area.y, 0);  // the bar
  EXPECT_TRUE(e2e::WaitUntil([&] { return named(kTitle)->outer == area; }, Millis(10000)))
      << e2e::ToString(named(kTitle)->outer) << " in " << e2e::ToString(area);
  const e2e::ScreenGeometry geometry{named(kTitle)->client};
  QImage shot;
  const auto grab = [&](const Box& b) { return e2e::Cut(shot, b); };
  EXPECT_TRUE(e2e::WaitUntil(
      [&] {
        shot = sway.Screenshot();
        return geometry.ButtonsShown(grab);
      },
      Millis(10000)))
      << "the buttons do not show at their places in " << e2e::ToString(geometry.client);
  // Keeps the screen as it is now beside the logs, for the message of a failure.
  // Fails the test (before the workspace goes, so that it stays) and ends it.
  const auto fail = [&](const std::string& what, const std::string& name) {
    const std::string path = (ws.logs / (name + ".png")).string();
    sway.Screenshot().save(QString::fromStdString(path));
    ADD_FAILURE() << what << ", screen in " << path;
    throw std::runtime_error(what);
  };
  const auto click = [&](layout::Bounds L::*button) {
    const Box b = geometry.Button(button);
    sway.Click(b.x + b.w / 2, b.y + b.h / 2);
  };
  const auto load = [&](const fs::path& file) {
    click(&L::bLad);
    if (!e2e::WaitUntil([&] { return named(kDialogTitle) && named(kDialogTitle)->focused; }, Millis(10000)))
      fail("no dialog with the focus", "no-dialog");
    // The pointer, which the screenshots show, off the landscape and the strip.
    sway.MoveTo(geometry.client.x + geometry.client.w - 60, geometry.client.y + 10);
    sway.Type(file.string());
    sway.Key("Return");
    if (!e2e::WaitUntil([&] { return !named(kDialogTitle); }, Millis(10000)))
      fail("the dialog stays", "dialog-stays");
  };

  // A broken landscape: the error box, closed with its OK key, and the program goes on.
  load(ws.scenario / "kaputt.bmp");
  ASSERT_TRUE(e2e::WaitUntil(
      [&] {
        const auto all = views();
        return all.size() == 2 && std::any_of(all.begin(), all.end(), [](const auto& v) {
                 return v.focused && v.name != kTitle;
               });
      },
      Millis(10000)))
      << "no error box with the focus";
  sway.Key("Return");
  ASSERT_TRUE(e2e::WaitUntil([&] { return views().size() == 1; }, Millis(10000))) << "the box stays";

  // The real scenario: the landscape shows at the top-left of its view.
  const std::string landscape = (ws.scenario / "hafen.bmp").string();
  load(landscape);
  const Box land = geometry.LandscapeView();
  const int landW = std::min(e2e::kLandW, land.w), landH = std::min(e2e::kLandH, land.h);
  const auto landAt = [](int x, int y) { return e2e::Rgb(e2e::Land(x, y)); };
  const auto landDiffers = [&] {
    shot = sway.Screenshot();
    const e2e::Pixels p = grab(Box{land.x, land.y, landW, landH});
    return p.rgb.empty() ? -1 : e2e::Differences(p, landW, landH, landAt);
  };
  EXPECT_TRUE(e2e::WaitUntil([&] { return landDiffers() == 0; }, Millis(20000))) << landDiffers() << " pixels differ";

  // Ctrl+U shows the strip as the engine converts it.
  const std::vector<uint32_t> converted = e2e::EngineConvertedStrip(landscape);
  const Box strip = geometry.StripView();
  const int stripW = std::min(e2e::kStripW, strip.w);
  const auto convertedAt = [&](int x, int y) { return converted[size_t(y) * e2e::kStripW + x]; };
  const auto stripDiffers = [&] {
    shot = sway.Screenshot();
    const e2e::Pixels p = grab(Box{strip.x, strip.y, stripW, e2e::kStripH});
    return p.rgb.empty() ? -1 : e2e::Differences(p, stripW, e2e::kStripH, convertedAt);
  };
  ASSERT_GT(stripDiffers(), 0) << "the strip shows converted before it was converted";
  sway.ControlKey("u");
  EXPECT_TRUE(e2e::WaitUntil([&] { return stripDiffers() == 0; }, Millis(10000)))
      << stripDiffers() << " pixels of the strip differ from the converted strip";

  // Save: the same files, byte for byte, as the batch converter writes from the same folder.
  {
    e2e::ChildProcess batch({BATCH_PROGRAM, (ws.batch / "hafen.bmp").string()}, {}, (ws.logs / "batch.log").string());
    ASSERT_EQ(batch.WaitForExit(Millis(30000)), std::optional<int>(0));
  }
  const std::vector<std::string> expected = e2e::Entries(ws.batch);
  ASSERT_GT(expected.size(), 5u);
  click(&L::bSav);
  e2e::ExpectSavedAsTheBatchCommand(ws, expected);
  if (HasFatalFailure()) return;

  // End: the program ends by itself with status 0, having written nothing else.
  click(&L::bEnd);
  EXPECT_EQ(program.WaitForExit(Millis(10000)), std::optional<int>(0));
  EXPECT_TRUE(fs::is_empty(ws.home)) << "the home folder was written";
  EXPECT_TRUE(fs::is_empty(ws.config)) << "the configuration folder was written";
}

// GNOME's and KDE's compositors, each on a 1280 x 1024 virtual monitor, as an unprivileged
// user, the program as a Wayland client and as an X client on their Xwayland, worked from the
// keyboard alone: started with the scenario on its command line, the window maximised within
// the monitor under a title bar (Qt's own on mutter's Wayland, the desktop's elsewhere) with
// all four buttons; Ctrl+U converts as the engine does; Ctrl+O with the typed path of a broken
// landscape shows one error box wide enough for its title, and with the scenario's path loads
// anew; Ctrl+S writes what the batch converter writes, Ctrl+Q ends with status 0.
struct FullDesktopCase {
  const char* name;
  bool kde, x11;
};

void PrintTo(const FullDesktopCase& c, std::ostream* os) { *os << c.name; }

class OnGnomeAndKde : public ::testing::TestWithParam<FullDesktopCase> {};

TEST_P(OnGnomeAndKde, maximised_then_load_convert_save_and_end_from_the_keyboard) {
  e2e::Workspace ws;
  const e2e::RunAs user = e2e::UnprivilegedUser();
  if (user.switchUser) ws.GiveTo(user.uid, user.gid);
  const e2e::FullDesktopOptions options{ws.root.string(), user, kOutputW, kOutputH, GetParam().x11,
                                        DESKTOP_REMOTE_PROGRAM, FAKE_INPUT_PROGRAM};
  std::unique_ptr<e2e::FullDesktop> desktop;
  if (GetParam().kde)
    desktop = std::make_unique<e2e::KWin>(options);
  else
    desktop = std::make_unique<e2e::Mutter>(options);
  std::map<std::string, std::string> env = ProgramEnvironment(ws, desktop->ClientEnvironment());
  if (GetParam().x11) env["QT_QPA_PLATFORM"] = "xcb";
  const std::string landscape = (ws.scenario / "hafen.bmp").string();
  const auto started = e2e::Clock::now();
  e2e::ChildProcess program(user.Wrap({SZENKONV_PROGRAM, landscape}), env, (ws.logs / "szenkonv.log").string());

  if (GetParam().x11 && e2e::WaitUntil([&] { return desktop->XWindowMapped(kTitle); }, Millis(20000)))
    e2e::ReportTime(std::string(GetParam().name) + ": from start to the main window mapped", started);
  QImage shot;
  // Fails the test (before the workspace goes, so that it stays) and ends it.
  const auto fail = [&](const std::string& what, const std::string& name) {
    const std::string path = (ws.logs / (name + ".png")).string();
    desktop->Screenshot().save(QString::fromStdString(path));
    ADD_FAILURE() << what << ", screen in " << path;
    throw std::runtime_error(what);
  };
  std::optional<QPoint> land, end;
  if (!e2e::WaitReportingShown(
          std::string(GetParam().name) + ": from start to the landscape on the screen", started,
          [&] {
            shot = desktop->Screenshot();
            return !shot.isNull() && (land = FindLandscape(shot)) && (end = FindEndButton(shot));
          },
          Millis(40000)))
    fail("no window with the landscape and the end button", "no-window");

  // Maximised within the monitor: all of it but the title bar above and narrow borders.
  const Box client = ClientFrom(*land, *end), output{0, 0, kOutputW, kOutputH};
  EXPECT_TRUE(output.Contains(client)) << e2e::ToString(client);
  EXPECT_LE(client.x, 8) << e2e::ToString(client);
  EXPECT_GE(client.x + client.w, kOutputW - 8) << e2e::ToString(client);
  EXPECT_GE(client.y + client.h, kOutputH - 8) << e2e::ToString(client);
  EXPECT_GE(client.y, 16) << "no title bar above " << e2e::ToString(client);
  EXPECT_LE(client.y, 64) << e2e::ToString(client);
  // The title bar shows the title: more than a plain face in the band above the client area.
  std::set<QRgb> titleColours;
  for (int y = 0; y < client.y; ++y)
    for (int x = client.x + client.w / 4; x < client.x + 3 * client.w / 4; ++x) titleColours.insert(shot.pixel(x, y));
  EXPECT_GE(titleColours.size(), 3u) << "no title drawn above the window";
  const e2e::ScreenGeometry geometry{client};
  const auto grab = [&](const Box& b) { return e2e::Cut(shot, b); };
  EXPECT_TRUE(geometry.ButtonsShown(grab)) << e2e::ToString(client);

  // Ctrl+U shows the strip as the engine converts it.
  const std::vector<uint32_t> converted = e2e::EngineConvertedStrip(landscape);
  const Box strip = geometry.StripView();
  const int stripW = std::min(e2e::kStripW, strip.w);
  const auto convertedAt = [&](int x, int y) { return converted[size_t(y) * e2e::kStripW + x]; };
  const auto stripDiffers = [&] {
    shot = desktop->Screenshot();
    const e2e::Pixels p = grab(Box{strip.x, strip.y, stripW, e2e::kStripH});
    return p.rgb.empty() ? -1 : e2e::Differences(p, stripW, e2e::kStripH, convertedAt);
  };
  ASSERT_GT(stripDiffers(), 0) << "the strip shows converted before it was converted";
  desktop->ControlKey("u");
  if (!e2e::WaitUntil([&] { return stripDiffers() == 0; }, Millis(15000))) fail("Ctrl+U converts nothing", "convert");

  // Ctrl+O, a path typed into the dialog, Return. What opens over the window is found as the
  // part of its client area left of the button column that differs from the window alone (its
  // title bar changes with the focus, and a failed load leaves the load button's face sunk).
  const QImage window = shot.convertToFormat(QImage::Format_RGB32);
  const int buttonColumn = client.x + geometry.Layout().pBtn.Left;
  const auto changed = [&] {
    shot = desktop->Screenshot().convertToFormat(QImage::Format_RGB32);
    QRect part;
    if (shot.size() == window.size())
      for (int y = client.y; y < client.y + client.h; ++y)
        for (int x = client.x; x < buttonColumn; ++x)
          if (shot.pixel(x, y) != window.pixel(x, y)) part |= QRect(x, y, 1, 1);
    return part;
  };
  const auto text = [](const QRect& r) { return e2e::ToString(Box{r.x(), r.y(), r.width(), r.height()}); };
  const auto openAndType = [&](const std::string& path) {
    desktop->ControlKey("o");
    QRect dialog;
    if (!e2e::WaitUntil([&] { return (dialog = changed()).width() > 300; }, Millis(15000)))
      fail("Ctrl+O opens no dialog over the window", "no-dialog");
    std::this_thread::sleep_for(Millis(500));  // as a user waits for the dialog to take the keys
    desktop->Type(path);
    desktop->Key("Return");
    return dialog;
  };
  // A broken landscape: one error box in place of the dialog, wide enough for its title beside
  // the title-bar buttons (at least 240 pixels: about 200 cut the title on mutter), closed with
  // Return, and the window as it was.
  const QRect dialog = openAndType((ws.scenario / "kaputt.bmp").string());
  QRect box;
  if (!e2e::WaitUntil([&] { return !(box = changed()).isEmpty() && box != dialog; }, Millis(15000)))
    fail("no error box in place of the dialog " + text(dialog), "no-error-box");
  EXPECT_GE(box.width(), 240) << "the error box " << text(box);
  EXPECT_LT(box.width(), dialog.width()) << "the error box " << text(box) << ", the dialog " << text(dialog);
  desktop->Key("Return");
  if (!e2e::WaitUntil([&] { return (box = changed()).isEmpty(); }, Millis(15000)))
    fail("the error box stays: " + text(box), "box-stays");
  ASSERT_TRUE(program.Running());

  // The real landscape: loaded anew, it shows its strip as read, not converted.
  openAndType(landscape);
  if (!e2e::WaitUntil([&] { return stripDiffers() > 0; }, Millis(15000)))
    fail("the typed path loads nothing", "dialog-load");

  // Save: the same files, byte for byte, as the batch converter writes from the same folder.
  desktop->ControlKey("u");
  if (!e2e::WaitUntil([&] { return stripDiffers() == 0; }, Millis(15000))) fail("Ctrl+U converts nothing", "convert-again");
  {
    e2e::ChildProcess batch({BATCH_PROGRAM, (ws.batch / "hafen.bmp").string()}, {}, (ws.logs / "batch.log").string());
    ASSERT_EQ(batch.WaitForExit(Millis(30000)), std::optional<int>(0));
  }
  const std::vector<std::string> expected = e2e::Entries(ws.batch);
  ASSERT_GT(expected.size(), 5u);
  desktop->ControlKey("s");
  e2e::ExpectSavedAsTheBatchCommand(ws, expected);
  if (HasFatalFailure()) return;

  // End: the program ends by itself with status 0, having written nothing else.
  desktop->ControlKey("q");
  EXPECT_EQ(program.WaitForExit(Millis(10000)), std::optional<int>(0));
  EXPECT_TRUE(fs::is_empty(ws.home)) << "the home folder was written";
  EXPECT_TRUE(fs::is_empty(ws.config)) << "the configuration folder was written";
}

INSTANTIATE_TEST_SUITE_P(Desktops, OnGnomeAndKde,
                         ::testing::Values(FullDesktopCase{"mutter_wayland", false, false},
                                           FullDesktopCase{"mutter_xwayland", false, true},
                                           FullDesktopCase{"kwin_wayland", true, false},
                                           FullDesktopCase{"kwin_xwayland", true, true}),
                         [](const ::testing::TestParamInfo<FullDesktopCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
