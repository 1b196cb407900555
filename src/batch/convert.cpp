#include "batch/convert.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <new>

#include "errors/errors.h"
#include "files/files.h"
#include "graphics/jpeg_session.h"
#include "graphics/memory_budget.h"
#include "scenario/chosen_files.h"
#include "scenario/engine.h"
#include "scenario/memory_estimate.h"
#include "scenario/names.h"

namespace batch {
namespace {

namespace fs = std::filesystem;

// The window's part in a load and a save, keeping track of the file being worked on.
class BatchWindow : public scenario::ScenarioWindow {
 public:
  BatchWindow(const std::string& landscape, Outcome& outcome) : landscape_(landscape), outcome_(outcome) {}
  std::optional<std::string> ChooseLandscape() override { return landscape_; }
  void Relayout() override {}
  void PumpEvents() override {}
  void FileStarted(const std::string& path) override {
    current_ = path == scenario::UpperCase(landscape_) ? landscape_ : files::Resolve(path);
  }
  void FileWritten(const std::string& path) override {
    const std::string real = files::Resolve(path);
    std::error_code ec;
    const auto size = fs::file_size(real, ec);
    outcome_.outputs.push_back({real, ec ? std::nullopt : std::optional<uint64_t>(size)});
  }

  // The file worked on, as it is named on disk; the landscape as it was given.
  std::string CurrentFile() const {
    return current_.empty() ? landscape_ : current_;
  }

 private:
  std::string landscape_;
  Outcome& outcome_;
  std::string current_;
};

// libjpeg's warnings on this thread, while alive, become warnings of the outcome.
class WarningsOf {
 public:
  WarningsOf(const BatchWindow& window, Outcome& outcome) {
    jpeg_session::SetThreadWarningHook([&window, &outcome](int, const std::string& text) {
      const std::string line = window.CurrentFile() + ": Warnung: " + text;
      if (std::find(outcome.warnings.begin(), outcome.warnings.end(), line) == outcome.warnings.end())
        outcome.warnings.push_back(line);
    });
  }
  ~WarningsOf() { jpeg_session::SetThreadWarningHook({}); }
  WarningsOf(const WarningsOf&) = delete;
  WarningsOf& operator=(const WarningsOf&) = delete;
};

// True when an entry of that name exists in any letter case: a file, a link, anything.
bool EntryExists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(files::Resolve(path), ec));
}

// The reason the planned outputs must not be written, or an empty text.
std::string Refusal(const Landscape& landscape, size_t index, const std::vector<std::string>& planned,
                    const ConvertSettings& settings) {
  if (settings.claims) {
    std::vector<std::string> keys, paths;
    const std::string folder = OutputFolderOf(landscape);
    for (const std::string& file : planned) {
      keys.push_back(FileKey(folder, fs::path(file).filename().string()));
      paths.push_back(files::Resolve(file));
    }
    if (std::string why = settings.claims->Claim(index, keys, paths); !why.empty()) return why;
  }
  if (settings.noClobber)
    for (const std::string& file : planned)
      if (EntryExists(file)) return files::Resolve(file) + " gibt es schon (--no-clobber)";
  return {};
}

void Convert(const Landscape& landscape, size_t index, const ConvertSettings& settings, BatchWindow& window,
             Outcome& outcome) {
  // What the scenario will need, known from its headers, is reserved before it starts: a
  // worker waits while others hold the budget, so that -j never multiplies the peak.
  const MemoryReservation reservation(scenario::EstimateScenarioMemory(landscape.path));
  scenario::Scenario s;
  s.OutputFolder = landscape.outputFolder;
  scenario::Load(s, window);
  const files::ChosenFolder scenarioFiles = scenario::FilesOf(s);  // the planned names reach its folder
  outcome.kind = s.LandscapeKind;
  outcome.form = s.StripForm;
  if (settings.strict && !outcome.warnings.empty()) {
    outcome.error = outcome.warnings.front() + " (--strict)";
    return;
  }
  const std::vector<std::string> planned = scenario::PlannedOutputs(s);
  if (const std::string why = Refusal(landscape, index, planned, settings); !why.empty()) {
    outcome.error = landscape.path + ": " + why;
    return;
  }
  if (settings.dryRun) {
    for (const std::string& file : planned) outcome.outputs.push_back({files::Resolve(file), std::nullopt});
    return;
  }
  if (!landscape.outputFolder.empty()) {
    std::error_code ec;
    fs::create_directories(landscape.outputFolder, ec);  // a failure shows when the first file is created
  }
  scenario::Save(s, window);
}

}  // namespace

Outcome ConvertScenario(const Landscape& landscape, size_t index, const ConvertSettings& settings) {
  const auto start = std::chrono::steady_clock::now();
  Outcome outcome;
  outcome.landscape = landscape.path;
  BatchWindow window(landscape.path, outcome);
  try {
    WarningsOf warnings(window, outcome);
    Convert(landscape, index, settings, window, outcome);
  } catch (const Exception& e) {
    outcome.error = window.CurrentFile() + ": " + e.what();
  } catch (const std::bad_alloc&) {
    outcome.error = window.CurrentFile() + ": " + errors::OutOfResourcesText();
  } catch (const std::exception& e) {
    outcome.error = window.CurrentFile() + ": unerwarteter Fehler: " + e.what();
  } catch (...) {
    outcome.error = window.CurrentFile() + ": unerwarteter Fehler";
  }
  outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return outcome;
}

}  // namespace batch
