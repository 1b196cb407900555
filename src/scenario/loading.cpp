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

TBitmap& LoadStrip(Scenario& s, Progress& progress, const std::string& file) {
  s.Strip.Clear();
  TBitmap& strip = s.Strip.Bitmap();
  progress.FileStarted(file);
  strip.LoadFromFile(file);
  return strip;
}

void Load(Scenario& s, Progress& progress, const std::string& chosen) {
  // Every file is found whatever the case of its name on disk, in the folder where the chosen
  // file lies. The plan is made before the files are read: a file replaced while it is read
  // counts as changed.
  const files::LockedFolder folder(files::ChosenFolder(chosen).Folder());
  Scenario loaded;
  loaded.OutputFolder = s.OutputFolder;
  loaded.Plan = MakePlan(chosen, s.OutputFolder, &s.Plan);
  ReadPlanned(loaded, progress);
  s = std::move(loaded);
}

}  // namespace scenario
