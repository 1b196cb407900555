#include "batch/convert.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <new>

#include "errors/errors.h"
#include "files/chosen_folder.h"
#include "files/files.h"
#include "files/folder_lock.h"
#include "scenario/engine.h"
#include "scenario/memory_estimate.h"
#include "scenario/picture_reports.h"
#include "scenario/plan.h"
#include "scenario/process_memory.h"
#include "scenario/run_log.h"

namespace batch {
namespace {

namespace fs = std::filesystem;

// The file being worked on, as the run named it last; before any, the landscape as given.
std::string CurrentFile(const scenario::RunLog& log, const std::string& landscape) {
  return log.started.empty() ? landscape : log.started.back();
}

// Damage found in the pictures read on this thread while alive, each once (a file read twice,
// as strip 1 is, or a warning libjpeg repeats, says it once), with the file it was found in.
class DamageOf {
 public:
  DamageOf(const scenario::RunLog& log, const std::string& landscape) {
    scenario::SetThreadDamageHook([this, &log, landscape](const std::string& text) {
      const std::pair<std::string, std::string> damage{CurrentFile(log, landscape), text};
      if (std::find(found_.begin(), found_.end(), damage) == found_.end()) found_.push_back(damage);
    });
  }
  ~DamageOf() { scenario::SetThreadDamageHook({}); }
  DamageOf(const DamageOf&) = delete;
  DamageOf& operator=(const DamageOf&) = delete;

  bool Any() const { return !found_.empty(); }
  // "<file>: <text>"
  std::string Line(size_t i) const { return found_[i].first + ": " + found_[i].second; }

  // The damage as the outcome's warnings; under --strict the first is the outcome's error.
  void ReportTo(Outcome& outcome, bool strict) const {
    for (size_t i = 0; i < found_.size(); ++i) {
      if (strict && i == 0 && outcome.ok())
        outcome.error = Line(0) + " (--strict)";
      else
        outcome.warnings.push_back(found_[i].first + ": Warnung: " + found_[i].second);
    }
  }

 private:
  std::vector<std::pair<std::string, std::string>> found_;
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

// Under --strict a damaged strip must fail the scenario before anything is written, but the
// save reads strips 2 to 9 only as it goes: they are read once beforehand (the load read
// strip 1), each into a picture that is let go at once.
void ReadStripsAhead(const scenario::Scenario& s, scenario::RunLog& log) {
  for (int n = 2; n <= 9; ++n) {
    if (!s.Plan.HasStrip(n)) continue;
    const std::string& strip = s.Plan.strips[n].path;
    log.FileStarted(strip);
    scenario::ReadStripForDamage(strip);
  }
}

// A save that a process ended before its commit, in a folder this scenario reads or writes:
// the next load or save there undoes it, a dry run changes nothing and says so.
std::string PendingRecovery(const Landscape& landscape) {
  const std::string read = files::ChosenFolder(landscape.path).Folder();
  for (const std::string& folder : {read, OutputFolderOf(landscape)})
    if (const std::vector<std::string> journals = files::InterruptedSaves(folder); !journals.empty())
      return journals[0] + ": ein unterbrochenes Speichern ist noch nicht zurückgenommen, "
                           "das nächste Laden oder Speichern in diesem Ordner nimmt es zurück";
  return {};
}

void Convert(const Landscape& landscape, size_t index, const ConvertSettings& settings, scenario::RunLog& log,
             const DamageOf& damage, Outcome& outcome) {
  if (settings.dryRun) {
    if (std::string pending = PendingRecovery(landscape); !pending.empty()) {
      outcome.error = std::move(pending);
      return;
    }
  }
  scenario::Scenario s;
  s.OutputFolder = landscape.outputFolder;
  // The files as the run found them; the load takes the headers already read from there.
  s.Plan = settings.claims ? settings.claims->Plan(index) : scenario::MakePlan(landscape.path, landscape.outputFolder);
  // What the scenario will need, known from its headers, is reserved before it starts: a
  // worker waits while others hold the budget, so that -j never multiplies the peak.
  const scenario::MemoryReservation reservation(scenario::EstimateScenarioMemory(s.Plan));
  scenario::Load(s, log, landscape.path);
  outcome.kind = s.LandscapeKind;
  outcome.form = s.StripForm;
  if (settings.strict) {
    if (!damage.Any()) ReadStripsAhead(s, log);
    if (damage.Any()) return;  // the damage becomes the outcome's error
  }
  const std::vector<scenario::PlannedOutput> planned = scenario::PlanOutputs(s.Plan, s.StripForm, s.LandscapeKind);
  if (const std::string why = Refusal(s.Plan, index, planned, settings); !why.empty()) {
    outcome.error = landscape.path + ": " + why;
    return;
  }
  if (settings.dryRun) {
    // The same judgement as the save's, everything but the writing.
    for (const scenario::PlannedOutput& out : scenario::CheckSave(s, log))
      outcome.outputs.push_back({out.path, std::nullopt});
    return;
  }
  if (!landscape.outputFolder.empty()) {
    std::error_code ec;
    fs::create_directories(landscape.outputFolder, ec);  // a failure shows when the first file is judged
  }
  scenario::Save(s, log, settings.noClobber);
}

}  // namespace

Outcome ConvertScenario(const Landscape& landscape, size_t index, const ConvertSettings& settings) {
  const auto start = std::chrono::steady_clock::now();
  Outcome outcome;
  outcome.landscape = landscape.path;
  scenario::RunLog log;
  // Every file put in place, also those a failure in the final renames leaves behind.
  log.onWritten = [&outcome](const std::string& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    outcome.outputs.push_back({path, ec ? std::nullopt : std::optional<uint64_t>(size)});
  };
  DamageOf damage(log, landscape.path);
  const auto current = [&] { return CurrentFile(log, landscape.path); };
  try {
    Convert(landscape, index, settings, log, damage, outcome);
  } catch (const EJPEG& e) {
    outcome.error = current() + ": " + scenario::JpegErrorText(e);
  } catch (const EWriteError& e) {
    // A write that failed part-way (a full disk, the file-size limit) names the file and why.
    outcome.error = current() + ": " +
                    (e.SystemError() ? errors::FileCreateText(current(), e.SystemError()) : e.what());
  } catch (const Exception& e) {
    outcome.error = current() + ": " + e.what();
  } catch (const std::bad_alloc&) {
    outcome.error = current() + ": " + errors::OutOfResourcesText();
  } catch (const std::exception& e) {
    outcome.error = current() + ": unerwarteter Fehler: " + e.what();
  } catch (...) {
    outcome.error = current() + ": unerwarteter Fehler";
  }
  damage.ReportTo(outcome, settings.strict);
  outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return outcome;
}

}  // namespace batch
