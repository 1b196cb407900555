#include "batch/convert.h"

#include <algorithm>
#include <chrono>

#include "errors/shown_name.h"
#include "files/chosen_folder.h"
#include "files/entry_facts.h"
#include "files/files.h"
#include "files/folder_lock.h"
#include "files/make_folders.h"
#include "scenario/engine.h"
#include "scenario/error_text.h"
#include "scenario/memory_estimate.h"
#include "scenario/picture_reports.h"
#include "scenario/plan.h"
#include "scenario/process_memory.h"
#include "scenario/run_log.h"

namespace batch {
namespace {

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
  std::string Line(size_t i) const { return errors::ShownName(found_[i].first) + ": " + found_[i].second; }

  // The damage as the outcome's warnings; under --strict the first is the outcome's error.
  void ReportTo(Outcome& outcome, bool strict) const {
    for (size_t i = 0; i < found_.size(); ++i) {
      if (strict && i == 0 && outcome.ok())
        outcome.error = Line(0) + " (--strict)";
      else
        outcome.warnings.push_back(errors::ShownName(found_[i].first) + ": Warnung: " + found_[i].second);
    }
  }

 private:
  std::vector<std::pair<std::string, std::string>> found_;
};

// The reason the planned outputs must not be written, or an empty text.
std::string Refusal(size_t index, const std::vector<scenario::PlannedOutput>& planned,
                    const ConvertSettings& settings) {
  if (settings.claims)
    if (std::string why = settings.claims->Claim(index, planned); !why.empty()) return why;
  if (settings.noClobber)
    for (const scenario::PlannedOutput& out : planned)
      if (out.entryExists) return errors::ShownName(out.path) + " gibt es schon (--no-clobber)";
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
  // A save that a process ended before its commit is undone by the load; a dry run changes
  // nothing and reports it instead.
  if (settings.dryRun) {
    if (std::string pending = PendingRecovery(landscape); !pending.empty()) {
      outcome.error = std::move(pending);
      return;
    }
  }
  // The plan: the files as the run found them when it grouped its scenarios (planned once; the
  // save checks them again under its folder's lock).
  scenario::ScenarioPlan plan =
      settings.claims ? settings.claims->Plan(index) : scenario::MakePlan(landscape.path, landscape.outputFolder);
  // What the scenario will need, known from its headers, is reserved before it starts: a
  // worker waits while others hold the budget, so that -j never multiplies the peak.
  const scenario::MemoryReservation reservation(scenario::EstimateScenarioMemory(plan));
  scenario::Scenario s;
  scenario::Load(s, log, std::move(plan));
  outcome.kind = s.LandscapeKind;
  outcome.form = s.StripForm;
  if (settings.strict) {
    if (!damage.Any()) ReadStripsAhead(s, log);
    if (damage.Any()) return;  // the damage becomes the outcome's error
  }
  const std::vector<scenario::PlannedOutput> planned = scenario::PlanOutputs(s.Plan, s.StripForm, s.LandscapeKind);
  if (const std::string why = Refusal(index, planned, settings); !why.empty()) {
    outcome.error = errors::ShownName(landscape.path) + ": " + why;
    return;
  }
  if (!landscape.outputFolder.empty()) {
    log.FileStarted(landscape.outputFolder);  // a folder that cannot be made is named as the file
    if (settings.dryRun)
      files::CheckFoldersCanBeMade(landscape.outputFolder);
    else
      files::MakeFolders(landscape.outputFolder);
  }
  if (settings.dryRun) {
    // The same judgement as the save's, everything but the writing.
    for (const scenario::PlannedOutput& out : scenario::CheckSave(s, log))
      outcome.outputs.push_back({out.path, std::nullopt});
    return;
  }
  scenario::Save(s, log, settings.noClobber);
}

}  // namespace

Outcome ConvertScenario(const Landscape& landscape, size_t index, const ConvertSettings& settings) {
  const auto start = std::chrono::steady_clock::now();
  Outcome outcome;
  outcome.landscape = landscape.path;
  scenario::RunLog log;
  // Every file put in place: reported after the commit, so a save that fails lists none.
  log.onWritten = [&outcome](const std::string& path) { outcome.outputs.push_back({path, files::SizeOf(path)}); };
  DamageOf damage(log, landscape.path);
  try {
    Convert(landscape, index, settings, log, damage, outcome);
  } catch (...) {
    outcome.error = scenario::ErrorText(std::current_exception(), CurrentFile(log, landscape.path));
  }
  damage.ReportTo(outcome, settings.strict);
  outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return outcome;
}

}  // namespace batch
