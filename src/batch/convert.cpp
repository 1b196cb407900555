#include "batch/convert.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <new>

#include "errors/errors.h"
#include "files/files.h"
#include "graphics/jpeg_session.h"
#include "graphics/memory_budget.h"
#include "scenario/engine.h"
#include "scenario/memory_estimate.h"
#include "scenario/plan.h"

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
  // The engine names every file as it is on disk.
  void FileStarted(const std::string& path) override { current_ = path; }
  void FileWritten(const std::string& path) override {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    outcome_.outputs.push_back({path, ec ? std::nullopt : std::optional<uint64_t>(size)});
  }

  // The file worked on; before any, the landscape as it was given.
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

// The reason the planned outputs must not be written, or an empty text.
std::string Refusal(const scenario::ScenarioPlan& plan, size_t index, const std::vector<scenario::PlannedOutput>& planned,
                    const ConvertSettings& settings) {
  if (settings.claims) {
    std::vector<std::string> keys, paths;
    for (const scenario::PlannedOutput& out : planned) {
      keys.push_back(FileKey(plan.WriteFolder(), fs::path(out.path).filename().string()));
      paths.push_back(out.path);
    }
    if (std::string why = settings.claims->Claim(index, keys, paths); !why.empty()) return why;
  }
  if (settings.noClobber)
    for (const scenario::PlannedOutput& out : planned)
      if (out.entryExists) return out.path + " gibt es schon (--no-clobber)";
  return {};
}

void Convert(const Landscape& landscape, size_t index, const ConvertSettings& settings, BatchWindow& window,
             Outcome& outcome) {
  scenario::Scenario s;
  s.OutputFolder = landscape.outputFolder;
  // The files as the run found them; the load takes the headers already read from there.
  s.Plan = settings.claims ? settings.claims->Plan(index) : scenario::MakePlan(landscape.path, landscape.outputFolder);
  // What the scenario will need, known from its headers, is reserved before it starts: a
  // worker waits while others hold the budget, so that -j never multiplies the peak.
  const MemoryReservation reservation(scenario::EstimateScenarioMemory(s.Plan));
  scenario::Load(s, window);
  outcome.kind = s.LandscapeKind;
  outcome.form = s.StripForm;
  if (settings.strict && !outcome.warnings.empty()) {
    outcome.error = outcome.warnings.front() + " (--strict)";
    return;
  }
  const std::vector<scenario::PlannedOutput> planned = scenario::PlanOutputs(s.Plan, s.StripForm, s.LandscapeKind);
  if (const std::string why = Refusal(s.Plan, index, planned, settings); !why.empty()) {
    outcome.error = landscape.path + ": " + why;
    return;
  }
  if (settings.dryRun) {
    // The same judgement as the save's, everything but the writing.
    for (const scenario::PlannedOutput& out : scenario::CheckSave(s, window))
      outcome.outputs.push_back({out.path, std::nullopt});
    return;
  }
  if (!landscape.outputFolder.empty()) {
    std::error_code ec;
    fs::create_directories(landscape.outputFolder, ec);  // a failure shows when the first file is judged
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
