#pragma once
// Folders built by the hostile-folder tests: a root of its own per test, scenarios put into it,
// and the files a clean save of the same scenario writes, to compare with.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "errors/errors.h"
#include "scenario/engine.h"
#include "scenario/run_fixture.h"
#include "scenario/scenario_files.h"
#include "support/error_of.h"
#include "support/temp_folder.h"

namespace hostile {

namespace fs = std::filesystem;

inline TColor Land(int x, int y) { return RGB(uint8_t(7 * x + y), uint8_t(3 * y), uint8_t(0x40 + x % 5)); }

// Mask strip n: its own pattern and offset code, so that strips read from the wrong file show.
inline std::vector<uint8_t> MaskStrip(int n, int w = 40, int h = 8) {
  const fixture::Strip strip{w, h, clBlack, {0, 0, 0, n}, [n](int x, int y) {
                               return (x + y * n) % (n + 2) == 0 ? clWhite : clBlack;
                             }};
  return fixture::MaskStrip1(strip);
}

class HostileFolder : public ::testing::Test {
 public:  // the cases of a table prepare folders through the fixture
  static void Clear(const fs::path& p) { test_support::RemoveTree(p); }

  std::string Path(const std::string& rel) const { return (root_ / rel).string(); }
  void Put(const std::string& rel, const std::vector<uint8_t>& bytes) const { folder_.Put(rel, bytes); }
  void Put(const std::string& rel, const std::string& text) const { folder_.PutText(rel, text); }
  std::string Get(const std::string& rel) const {
    const std::vector<uint8_t> bytes = folder_.Get(rel);
    return std::string(bytes.begin(), bytes.end());
  }

  // A scenario in folder dir: landscape name + ext (24 bits, w x h) and mask strips 1..strips.
  void PutScenario(const std::string& dir, const std::string& name, int strips = 3, int w = 60, int h = 40,
                   const std::string& ext = ".bmp", int variant = 0) const {
    Put(dir + "/" + name + ext, fixture::Bmp24(w, h, [variant](int x, int y) { return Land(x + variant, y); }));
    for (int n = 1; n <= strips; ++n) Put(dir + "/" + name + ".qx" + char('0' + n), MaskStrip(n + variant, w - 10));
  }

  // The files a save of dir/landscape writes when nothing hostile is around: the scenario
  // copied alone into a fresh folder and converted there. By output name.
  std::map<std::string, std::string> CleanRun(const std::string& dir, const std::string& landscape,
                                              const std::vector<std::string>& sources) const {
    const fs::path clean = root_.string() + "-clean";
    Clear(clean);
    fs::create_directories(clean);
    for (const std::string& s : sources) fs::copy_file(root_ / dir / s, clean / s);
    const auto before = Names(clean);
    EXPECT_EQ(Convert((clean / landscape).string()), "");
    std::map<std::string, std::string> written;
    for (const std::string& name : Names(clean))
      if (!before.count(name)) {
        std::ifstream in(clean / name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        written[name] = ss.str();
      }
    Clear(clean);
    return written;
  }

  static std::set<std::string> Names(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
  }

  // Load and save in this process; the message of a failure, or "".
  static std::string Convert(const std::string& landscape) {
    scenario::Scenario s;
    scenario::RunLog window;
    return test_support::ErrorOf([&] {
      scenario::Load(s, window, scenario::MakePlan(landscape));
      scenario::Save(s, window);
    });
  }

  test_support::TempFolder folder_{"hostile"};
  const fs::path& root_ = folder_.path();
};

inline std::string Shout(std::string s) { return fixture::Shout(std::move(s)); }

}  // namespace hostile
