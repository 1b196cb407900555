#pragma once
// A scenario in a folder of its own for the end-to-end tests, and what the engine makes of
// it, to compare with what the screen shows and what the program writes.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "graphics/jpeg/jpeg_image.h"
#include "scenario/engine.h"
#include "scenario/run_log.h"
#include "scenario/scenario_files.h"
#include "x_session.h"

namespace e2e {

namespace fs = std::filesystem;

constexpr int kLandW = 900, kLandH = 500;
constexpr int kStripW = 640, kStripH = 40;  // lower than the band: BandHeight stays 96

inline TColor Land(int x, int y) { return RGB(uint8_t(x * 7 + y), uint8_t(y * 3 + (x >> 3)), uint8_t((x ^ y) + 40)); }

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
  // Hands the whole folder to another user, who runs the program in it.
  void GiveTo(uid_t uid, gid_t gid) const {
    if (::lchown(root.c_str(), uid, gid) != 0) throw std::runtime_error("chown failed");
    for (const auto& e : fs::recursive_directory_iterator(root))
      if (::lchown(e.path().c_str(), uid, gid) != 0) throw std::runtime_error("chown failed");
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

inline std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

inline std::vector<char> Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// After a save from the window: waits until the scenario's folder holds exactly the files the
// batch command wrote for it (the broken landscape of a dialog check aside), then requires each
// of them byte for byte as the batch command's.
inline void ExpectSavedAsTheBatchCommand(const Workspace& ws, const std::vector<std::string>& expected) {
  std::vector<std::string> written;
  EXPECT_TRUE(WaitUntil(
      [&] {
        written = Entries(ws.scenario);
        written.erase(std::remove(written.begin(), written.end(), "kaputt.bmp"), written.end());
        return written == expected;
      },
      Millis(20000)));
  ASSERT_EQ(written, expected);
  for (const std::string& name : expected)
    EXPECT_TRUE(Bytes(ws.scenario / name) == Bytes(ws.batch / name)) << name;
}

// The strip as the engine converts it, 0xRRGGBB row by row.
inline std::vector<uint32_t> EngineConvertedStrip(const std::string& landscape) {
  scenario::RunLog progress;
  SetDisplayBitsPerPixel(24);
  scenario::Scenario s;
  scenario::Load(s, progress, scenario::MakePlan(landscape));
  scenario::Convert(s);
  const TBitmap& b = s.Strip.Bitmap();
  std::vector<uint32_t> rgb;
  std::vector<uint8_t> row(size_t(b.Width()) * 3);
  for (int y = 0; y < b.Height(); ++y) {
    b.ReadRow24(y, 0, b.Width(), row.data());
    for (int x = 0; x < b.Width(); ++x) rgb.push_back(uint32_t(row[3 * x + 2]) << 16 | row[3 * x + 1] << 8 | row[3 * x]);
  }
  return rgb;
}

// How many pixels of the w x h block at the top-left of `screen` differ from expected(x, y).
inline int Differences(const e2e::Pixels& screen, int w, int h, const std::function<uint32_t(int, int)>& expected) {
  int differ = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) differ += screen.At(x, y) != expected(x, y);
  return differ;
}

// Prints how long the program took from its start to what the test waited for, in a line of
// the test's output ("[ time     ] ..."), for docs/desktop-tests.md.
inline void ReportTime(const std::string& what, Clock::time_point started) {
  std::cout << "[ time     ] " << what << ": "
            << std::chrono::duration_cast<Millis>(Clock::now() - started).count() << " ms" << std::endl;
}

// Polls shotShows, a check on a fresh screenshot, until it holds or the time is up, and reports
// when the screen first showed it: after the start of the last screenshot that did not show it
// and before the end of the first that did (a screenshot takes its frame somewhere in between).
inline bool WaitReportingShown(const std::string& what, Clock::time_point started,
                               const std::function<bool()>& shotShows, Millis timeout) {
  Clock::time_point notYet = started;
  const auto since = [&](Clock::time_point t) { return std::chrono::duration_cast<Millis>(t - started).count(); };
  const auto end = Clock::now() + timeout;
  while (Clock::now() < end) {
    const auto shot = Clock::now();
    if (shotShows()) {
      std::cout << "[ time     ] " << what << ": between " << since(notYet) << " and " << since(Clock::now())
                << " ms" << std::endl;
      return true;
    }
    notYet = shot;
  }
  return false;
}

inline uint32_t Rgb(TColor c) { return uint32_t(RedOf(c)) << 16 | GreenOf(c) << 8 | BlueOf(c); }

}  // namespace e2e
