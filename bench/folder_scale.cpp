// The cost of one scenario must not grow with the number of scenarios in its folder: the
// same 40 scenarios are converted (load and save, as the batch converter does) in a folder of
// 500 and in one of 4000 scenarios. The folder of 500 is the floor: the medians of
// ms_per_scenario of the two sizes must stay within 1.5 of each other. listings_per_scenario
// shows how often a folder was read per scenario (a folder is read once, then kept current).

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "files/folder_listing.h"
#include "graphics/bitmap_file/bmp_io.h"
#include "scenario/engine.h"
#include "scenario/run_log.h"
#include "synthetic_scenario.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

constexpr int kConverted = 40;

void PutBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::string ScenarioName(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "SZ%05d", i);
  return name;
}

// A folder of count small scenarios (landscape and strip 1), built once per size.
const fs::path& FolderOf(int count) {
  static std::map<int, fs::path> folders;
  auto it = folders.find(count);
  if (it != folders.end()) return it->second;
  const char* parent = std::getenv("VK_BENCH_DIR");
  if (!parent || !*parent) parent = std::getenv("TMPDIR");
  const fs::path folder = fs::path(parent && *parent ? parent : "/tmp") /
                          ("vk-folder-scale-" + std::to_string(::getpid()) + "-" + std::to_string(count));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::vector<uint8_t> landscape = BitmapFileBytes(MakeLandscape(64, 32, 7));
  const std::vector<uint8_t> strip = BitmapFileBytes(MakeMaskStrip(64, 8, 3, 7));
  for (int i = 0; i < count; ++i) {
    PutBytes(folder / (ScenarioName(i) + ".bmp"), landscape);
    PutBytes(folder / (ScenarioName(i) + ".qx1"), strip);
  }
  static const bool cleanUp = [] {
    std::atexit([] {
      if (!std::getenv("VK_BENCH_KEEP"))
        for (const auto& [n, f] : folders) fs::remove_all(f);
    });
    return true;
  }();
  (void)cleanUp;
  return folders.emplace(count, folder).first->second;
}

void ConvertScenariosInFolder(benchmark::State& state) {
  const int count = int(state.range(0));
  const fs::path& folder = FolderOf(count);
  std::vector<std::string> chosen;
  for (int k = 0; k < kConverted; ++k) chosen.push_back((folder / (ScenarioName(k * count / kConverted) + ".bmp")).string());
  const unsigned long long reads = files::FolderReadsSoFar();
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (const std::string& landscape : chosen) {
      scenario::RunLog progress;
      scenario::Scenario s;
      scenario::Load(s, progress, scenario::MakePlan(landscape));
      scenario::Save(s, progress);
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  state.counters["ms_per_scenario"] = 1000.0 * seconds / double(state.iterations() * kConverted);
  state.counters["listings_per_scenario"] =
      double(files::FolderReadsSoFar() - reads) / double(state.iterations() * kConverted);
}

}  // namespace
}  // namespace bench

BENCHMARK(bench::ConvertScenariosInFolder)->Arg(500)->Arg(4000)->Repetitions(5)->Iterations(2)->Unit(benchmark::kMillisecond);
