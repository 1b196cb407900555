// Loading a scenario: the landscape the user picks and strip 1 beside it.

#include <algorithm>

#include "scenario/chosen_files.h"
#include "scenario/engine.h"
#include "scenario/names.h"
#include "scenario/strip_layout.h"

namespace scenario {
namespace {

// A scenario with nothing loaded, whose images stand where those of s stand.
Scenario EmptyLike(const Scenario& s) {
  Scenario fresh;
  fresh.OutputFolder = s.OutputFolder;
  for (auto [to, from] : {std::pair{&fresh.iBld, &s.iBld}, {&fresh.iBl2, &s.iBl2}, {&fresh.iStr, &s.iStr},
                          {&fresh.iSt2, &s.iSt2}, {&fresh.iSt3, &s.iSt3}})
    to->SetBounds(from->Left, from->Top, from->Width, from->Height);
  return fresh;
}

// Reads the planned landscape and strip 1 into s.
void ReadPlanned(Scenario& s, ScenarioWindow& window) {
  const ScenarioPlan& plan = s.Plan;
  const BaseNames names = SplitBaseName(plan.chosen);
  s.BaseExt = names.BaseExt;
  s.BaseName = names.BaseName;
  s.ChosenPath = plan.chosen;

  const std::string& path = plan.landscape.path;
  window.FileStarted(path);
  if (s.BaseExt == ".BMP") {
    s.iBld.Picture.LoadFromFile(path);
    const bool belowEightBits = s.iBld.Picture.Bitmap().PixelFormat() < pf8bit;
    s.LandscapeKind = belowEightBits ? LandscapeKind::Bitmap16 : LandscapeKind::Bitmap256;
  } else {
    s.LandscapeKind = LandscapeKind::Jpeg;
    s.iBl2.Picture.LoadFromFile(path);
    // The landscape is decoded once, here; later work uses the decoded bitmap.
    s.iBld.Picture.Bitmap().Assign(*s.iBl2.Picture.Graphic());
  }
  const TBitmap& landscape = s.iBld.Picture.Bitmap();
  s.iBld.Width = landscape.Width();
  s.iBld.Height = landscape.Height();

  TBitmap& strip = LoadStrip(s, window, plan.strips[1].path);
  s.BandHeight = std::max(s.iStr.Height, kMinBandHeight);
  s.StripForm = IsMaskForm(strip) ? StripForm::Mask : StripForm::Keyed;
}

}  // namespace

void Load(Scenario& s, ScenarioWindow& window) {
  const std::optional<std::string> chosen = window.ChooseLandscape();
  if (!chosen) return;
  LoadChosen(s, window, *chosen);
}

bool HasStripOne(const std::string& chosenLandscape) { return MakePlan(chosenLandscape).HasStrip(1); }

TBitmap& LoadStrip(Scenario& s, ScenarioWindow& window, const std::string& file) {
  s.iStr.Picture.Clear();
  TBitmap& strip = s.iStr.Picture.Bitmap();
  window.FileStarted(file);
  strip.LoadFromFile(file);
  s.iStr.Width = strip.Width();
  s.iStr.Height = strip.Height();
  PlaceScratchImages(s);
  return strip;
}

void LoadChosen(Scenario& s, ScenarioWindow& window, const std::string& chosen) {
  // Every file is found whatever the case of its name on disk, in the folder where the chosen
  // file lies. The plan is made before the files are read: a file replaced while it is read
  // counts as changed.
  Scenario loaded = EmptyLike(s);
  loaded.Plan = MakePlan(chosen, s.OutputFolder, &s.Plan);
  ReadPlanned(loaded, window);
  s = std::move(loaded);
  window.Relayout();
}

}  // namespace scenario
