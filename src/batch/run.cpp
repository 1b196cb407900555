#include "batch/run.h"

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <thread>

#include "errors/errors.h"
#include "files/files.h"
#include "scenario/engine.h"
#include "scenario/headless_window.h"
#include "scenario/names.h"

namespace batch {
namespace {

namespace fs = std::filesystem;

bool IsLandscapeName(const fs::path& path) {
  const std::string ext = scenario::UpperCase(path.extension().string());
  return ext == ".BMP" || ext == ".JPG" || ext == ".JPEG";
}

bool HasStripOne(const std::string& landscape) {
  return files::FileExists(scenario::SplitBaseName(landscape).BaseName + ".QX1");
}

void SearchFolder(const fs::path& folder, bool recursive, std::vector<std::string>& found) {
  std::vector<fs::directory_entry> entries;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) entries.push_back(e);
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.path() < b.path(); });
  for (const auto& e : entries) {
    if (e.is_symlink(ec) && e.is_directory(ec)) continue;  // no loops through links
    if (e.is_directory(ec)) {
      if (recursive) SearchFolder(e.path(), true, found);
    } else if (e.is_regular_file(ec) && IsLandscapeName(e.path()) && HasStripOne(e.path().string())) {
      found.push_back(e.path().string());
    }
  }
}

std::string Describe(const scenario::Scenario& s) {
  static const char* const kinds[] = {"Bitmap bis 16 Farben", "Bitmap ab 256 Farben", "JPEG"};
  const int kind = std::clamp(s.LandscapeKind, 0, 2);
  return "Landschaftsart " + std::to_string(s.LandscapeKind) + " (" + kinds[kind] + "), Streifenform " +
         std::to_string(s.StripForm) + (s.StripForm == 1 ? " (Maske)" : " (Schlüsselfarbe)");
}

}  // namespace

std::vector<std::string> CollectLandscapes(const std::vector<std::string>& paths, bool recursive) {
  std::vector<std::string> landscapes;
  for (const std::string& path : paths) {
    std::error_code ec;
    if (fs::is_directory(path, ec))
      SearchFolder(path, recursive, landscapes);
    else
      landscapes.push_back(path);
  }
  return landscapes;
}

Outcome ConvertScenario(const std::string& landscape, bool dryRun) {
  Outcome outcome;
  scenario::HeadlessWindow window(landscape, [&outcome](const std::string& path) {
    outcome.out += files::Resolve(path) + "\n";
  });
  scenario::Scenario s;
  try {
    scenario::Load(s, window);
    if (dryRun) {
      outcome.out += landscape + ": " + Describe(s) + "\n";
      for (const std::string& file : scenario::PlannedOutputs(s)) outcome.out += files::Resolve(file) + "\n";
    } else {
      scenario::Save(s, window);
    }
  } catch (const Exception& e) {
    outcome.err = landscape + ": " + e.what() + "\n";
    outcome.ok = false;
  } catch (const std::bad_alloc&) {
    outcome.err = landscape + ": " + errors::OutOfResourcesText() + "\n";
    outcome.ok = false;
  }
  return outcome;
}

int Run(const Options& options, std::ostream& out, std::ostream& err) {
  const std::vector<std::string> landscapes = CollectLandscapes(options.paths, options.recursive);

  // Scenarios with the same base name share their strips and output files: they run one
  // after the other, in input order, in one chain.
  std::vector<std::vector<size_t>> chains;
  std::map<std::string, size_t> chainOf;
  for (size_t i = 0; i < landscapes.size(); ++i) {
    const std::string base = files::Resolve(scenario::SplitBaseName(landscapes[i]).BaseName);
    auto [it, added] = chainOf.emplace(base, chains.size());
    if (added) chains.emplace_back();
    chains[it->second].push_back(i);
  }

  std::vector<std::optional<Outcome>> results(landscapes.size());
  std::mutex mutex;
  std::condition_variable done;
  size_t nextChain = 0;
  auto worker = [&] {
    for (;;) {
      size_t chain;
      {
        std::lock_guard lock(mutex);
        if (nextChain == chains.size()) return;
        chain = nextChain++;
      }
      for (size_t i : chains[chain]) {
        Outcome outcome = ConvertScenario(landscapes[i], options.dryRun);
        std::lock_guard lock(mutex);
        results[i] = std::move(outcome);
        done.notify_all();
      }
    }
  };
  std::vector<std::thread> threads;
  const size_t count = std::min<size_t>(size_t(options.jobs), chains.size());
  for (size_t t = 0; t < count; ++t) threads.emplace_back(worker);

  bool allOk = true;
  for (size_t i = 0; i < landscapes.size(); ++i) {
    std::unique_lock lock(mutex);
    done.wait(lock, [&] { return results[i].has_value(); });
    const Outcome& outcome = *results[i];
    lock.unlock();
    out << outcome.out << std::flush;
    err << outcome.err << std::flush;
    allOk = allOk && outcome.ok;
  }
  for (std::thread& t : threads) t.join();
  return allOk ? 0 : 1;
}

}  // namespace batch
