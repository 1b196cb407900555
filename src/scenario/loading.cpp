// Loading a scenario: the landscape the user picked and strip 1 beside it.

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
  // The plan was made before the files are read: a file replaced while it is read counts as
  // changed.
  Scenario loaded;
  loaded.Plan = std::move(plan);
  ReadPlanned(loaded, progress);
  s = std::move(loaded);
}

void Load(Scenario& s, Progress& progress, const std::string& chosen) {
  Load(s, progress, MakePlan(chosen, s.Plan.outputFolder, &s.Plan));
}

}  // namespace scenario
