// Loading a scenario: the landscape the user picked and strip 1 beside it.

#include "files/chosen_folder.h"
#include "files/folder_lock.h"
#include "scenario/engine.h"
#include "scenario/strip_layout.h"
#include "scenario/strip_reading.h"

namespace scenario {
namespace {

// Reads the planned landscape and strip 1 into s.
void ReadPlanned(Scenario& s, Progress& progress) {
  const ScenarioPlan& plan = s.Plan;
  const std::string& path = plan.landscape.path;
  progress.FileStarted(path);
  if (s.BaseExt() == ".BMP") {
    s.Landscape.LoadFromFile(path);
    const bool belowEightBits = s.Landscape.Bitmap().PixelFormat() < pf8bit;
    s.LandscapeKind = belowEightBits ? LandscapeKind::Bitmap16 : LandscapeKind::Bitmap256;
  } else {
    s.LandscapeKind = LandscapeKind::Jpeg;
    s.LandscapeAsRead.LoadFromFile(path);
    // The landscape is decoded once, here; later work uses the decoded bitmap.
    s.Landscape.Bitmap().Assign(*s.LandscapeAsRead.Graphic());
  }

  const TBitmap& strip = LoadStrip(s, progress, plan.strips[1].path);
  s.StripForm = IsMaskForm(strip) ? StripForm::Mask : StripForm::Keyed;
}

}  // namespace

bool HasStripOne(const std::string& chosenLandscape) { return MakePlan(chosenLandscape).HasStrip(1); }

std::optional<StripForm> StripFormOf(const std::string& chosenLandscape) {
  const ScenarioPlan plan = MakePlan(chosenLandscape);
  if (!plan.HasStrip(1)) return std::nullopt;
  try {
    TBitmap strip;
    strip.LoadFromFile(plan.strips[1].path);
    return IsMaskForm(strip) ? StripForm::Mask : StripForm::Keyed;
  } catch (...) {
    return std::nullopt;  // the scenario's own load says why
  }
}

TBitmap& LoadStrip(Scenario& s, Progress& progress, const std::string& file) {
  s.Strip.Clear();
  TBitmap& strip = s.Strip.Bitmap();
  progress.FileStarted(file);
  strip.LoadFromFile(file);
  return strip;
}

void Load(Scenario& s, Progress& progress, ScenarioPlan plan) {
  // The files are read under the lock of the landscape's folder, which first undoes a save
  // that a process ended before its commit. Waiting for the lock, or that undoing, may have
  // changed the files since the plan was made: this is where safety needs the plan checked
  // again (header facts of unchanged files are kept, so that costs a look at each file). A
  // file replaced while it is read counts as changed.
  const files::LockedFolder folder(files::ChosenFolder(plan.chosen).Folder());
  Scenario loaded;
  loaded.Plan = MakePlan(plan.chosen, plan.outputFolder, &plan);
  ReadPlanned(loaded, progress);
  s = std::move(loaded);
}

}  // namespace scenario
