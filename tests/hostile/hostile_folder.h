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
#include "scenario/scenario_files.h"
#include "scenario/test_window.h"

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
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("vk-hostile-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Clear(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { Clear(root_); }

  static void Clear(const fs::path& p) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(p, ec))) return;
    for (auto it = fs::recursive_directory_iterator(p, ec); it != fs::recursive_directory_iterator(); ++it)
      if (it->is_directory(ec) && !it->is_symlink(ec)) ::chmod(it->path().c_str(), 0755);
    ::chmod(p.c_str(), 0755);
    fs::remove_all(p, ec);
  }

  std::string Path(const std::string& rel) const { return (root_ / rel).string(); }
  void Put(const std::string& rel, const std::vector<uint8_t>& bytes) const {
    fs::create_directories((root_ / rel).parent_path());
    std::ofstream(root_ / rel, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  void Put(const std::string& rel, const std::string& text) const {
    Put(rel, std::vector<uint8_t>(text.begin(), text.end()));
  }
  std::string Get(const std::string& rel) const {
    std::ifstream in(root_ / rel, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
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
    fixture::TestWindow window;
    window.choice = landscape;
    try {
      scenario::Load(s, window);
      scenario::Save(s, window);
    } catch (const Exception& e) {
      return e.what();
    }
    return "";
  }

  fs::path root_;
};

inline std::string Shout(std::string s) { return fixture::Shout(std::move(s)); }

}  // namespace hostile
