// Small files that declare huge pictures, and huge files that are no pictures: each scenario
// is loaded and saved by the engine in a child process of its own, whose peak resident
// memory is measured (VmHWM after a reset of the peak), under a small memory budget and
// under one that lets the pictures load.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "errors/errors.h"
#include "graphics/memory/memory_budget.h"
#include "graphics/memory/picture_memory.h"
#include "scenario/engine.h"
#include "scenario/run_log.h"
#include "support/bmp_builder.h"
#include "support/error_of.h"
#include "support/jpeg_fixture.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMeasured = false;  // the sanitizer's shadow memory follows every allocation
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMeasured = false;
#else
constexpr bool kMeasured = true;
#endif
#else
constexpr bool kMeasured = true;
#endif

constexpr uint64_t kMiB = uint64_t(1) << 20;

// Kilobytes of a field of /proc/self/status.
uint64_t StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const size_t n = std::strlen(field);
  while (std::getline(status, line))
    if (line.compare(0, n, field) == 0 && line[n] == ':') return std::stoull(line.substr(n + 1));
  return 0;
}

struct Outcome {
  std::string message;  // empty when load and save succeeded
  uint64_t peakKb = 0;  // rise of the peak resident memory during the work
};

// Runs load (and save, if asked) of the landscape in a child process with the given budget.
// The child is killed by its pid when it does not answer within the time limit.
Outcome InChild(const std::string& landscape, uint64_t budget, bool save) {
  int fds[2];
  if (::pipe(fds) != 0) {
    ADD_FAILURE() << "pipe";
    return {};
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    KeepFreedPictureMemory();
    SetMemoryBudgetBytes(budget);
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
    const uint64_t before = StatusKb("VmRSS");
    const std::string message = test_support::ErrorOf([&] {
      scenario::Scenario s;
      scenario::RunLog progress;
      scenario::Load(s, progress, scenario::MakePlan(landscape));
      if (save) scenario::Save(s, progress);
    });
    const uint64_t peak = StatusKb("VmHWM");
    const std::string report = std::to_string(peak > before ? peak - before : 0) + "\n" + message;
    if (::write(fds[1], report.data(), report.size()) < 0) ::_exit(2);
    ::_exit(0);
  }
  ::close(fds[1]);
  Outcome outcome;
  std::string report;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  bool finished = false;
  while (!finished && std::chrono::steady_clock::now() < deadline) {
    pollfd p{fds[0], POLLIN, 0};
    if (::poll(&p, 1, 1000) <= 0) continue;
    char buffer[4096];
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n > 0) report.append(buffer, size_t(n));
    finished = n == 0;
  }
  ::close(fds[0]);
  if (!finished) {
    ::kill(pid, SIGKILL);
    ADD_FAILURE() << "the child did not finish in time: " << landscape;
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(finished && WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  const size_t newline = report.find('\n');
  if (newline == std::string::npos) return outcome;
  outcome.peakKb = std::stoull(report.substr(0, newline));
  outcome.message = report.substr(newline + 1);
  return outcome;
}

using Folder = test_support::TempFolder;

// The files of each case.
std::vector<uint8_t> SmallLandscape() {
  bmptest::BmpFields f;
  f.width = 64;
  f.height = 48;
  f.bitCount = 4;
  f.table = {clBlack, clWhite};
  f.clrUsed = 2;
  f.pixels.assign(32 * 48, 0x11);
  return bmptest::BuildBmp(f);
}

using bmptest::Declared;

// A run-length file declaring width x height with `idle` steps that move by nothing.
std::vector<uint8_t> RunLength(int width, int height, size_t idle) {
  bmptest::RunLength8 file(width, height, {clBlack, clWhite});
  for (int row = 0; row < 100; ++row) file.Run(10, 1).EndOfLine();  // a few white runs
  return file.Idle(idle).File();
}

using jpeg_fixture::DeclaredJpeg;

struct Case {
  const char* name;
  std::function<std::string(const Folder&)> put;  // writes the scenario, returns the landscape
  const char* message;                            // under the small budget
};

std::string WithStrip(const Folder& dir, const std::vector<uint8_t>& strip) {
  dir.Put("HAFEN.QX1", strip);
  return dir.Put("HAFEN.BMP", SmallLandscape());
}

const std::vector<Case> kCases = {
    {"62-byte strip declaring 18000 x 19000 at 1 bit",
     [](const Folder& d) { return WithStrip(d, Declared(18000, 19000, 1, {clBlack, clWhite})); },
     "Systemressourcen erschöpft."},
    {"54-byte landscape declaring 16000 x 16000 at 24 bits",
     [](const Folder& d) {
       d.Put("HAFEN.QX1", SmallLandscape());
       return d.Put("HAFEN.BMP", Declared(16000, 16000, 24));
     },
     "Systemressourcen erschöpft."},
    {"run-length strip of about 1 KB declaring 16383 x 16383",
     [](const Folder& d) { return WithStrip(d, RunLength(16383, 16383, 150)); }, "Systemressourcen erschöpft."},
    {"JPEG of less than 3000 bytes declaring 16000 x 16000",
     [](const Folder& d) {
       d.Put("HAFEN.QX1", SmallLandscape());
       return d.Put("HAFEN.JPG", DeclaredJpeg(16000, 16000));
     },
     "Systemressourcen erschöpft."},
    {"3 GiB landscape beginning XX",
     [](const Folder& d) {
       d.Put("HAFEN.QX1", SmallLandscape());
       const std::string path = d.Put("HAFEN.BMP", {'X', 'X'});
       EXPECT_EQ(0, ::truncate(path.c_str(), off_t(3) << 30));  // a hole: no disk taken
       return path;
     },
     "Bitmap ist ungültig"},
    {"run-length strip with 96 MiB of data",
     [](const Folder& d) { return WithStrip(d, RunLength(640, 480, 24 * kMiB)); }, "Systemressourcen erschöpft."},
};

TEST(HugeDeclared, small_files_declaring_huge_pictures_fail_under_a_small_budget_without_taking_memory) {
  Folder dir("huge");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    dir.Clear();
    const std::string landscape = c.put(dir);
    const Outcome outcome = InChild(landscape, 64 * kMiB, true);
    EXPECT_EQ(c.message, outcome.message);
    if (kMeasured) {
      EXPECT_LT(outcome.peakKb, 32 * 1024u) << "peak rise " << outcome.peakKb << " KiB";
    }
  }
}

// With room in the budget the short files load, as they always have; the rows they lack
// are never touched, and a run-length file is held once.
TEST(HugeDeclared, short_files_load_under_a_large_budget_without_touching_what_they_lack) {
  struct Loadable {
    size_t index;        // into kCases
    uint64_t limitKb;    // peak rise allowed
  };
  const std::vector<Loadable> rows = {
      {0, 32 * 1024},
      {1, 32 * 1024},
      {2, 32 * 1024},
      {5, (96 + 48) * 1024},  // the file's 96 MiB once, not twice
  };
  Folder dir("huge");
  for (const Loadable& row : rows) {
    const Case& c = kCases[row.index];
    SCOPED_TRACE(c.name);
    dir.Clear();
    const std::string landscape = c.put(dir);
    const Outcome outcome = InChild(landscape, uint64_t(4) << 30, false);
    EXPECT_EQ("", outcome.message);
    if (kMeasured) {
      EXPECT_LT(outcome.peakKb, row.limitKb) << "peak rise " << outcome.peakKb << " KiB";
    }
  }
}

}  // namespace
