// Loading a scenario: the landscape the user picks and strip 1 beside it.

#include <algorithm>

#include "files/files.h"
#include "scenario/chosen_files.h"
#include "scenario/engine.h"
#include "scenario/names.h"
#include "scenario/strip_layout.h"

namespace scenario {

void Load(Scenario& s, ScenarioWindow& window) {
  const std::optional<std::string> chosen = window.ChooseLandscape();
  if (!chosen) return;
  LoadChosen(s, window, *chosen);
}

bool HasStripOne(const std::string& chosenLandscape) {
  const files::ChosenFolder scenarioFiles = FilesOf(chosenLandscape);
  return files::FileExists(StripName(SplitBaseName(chosenLandscape).BaseName, 1, true));
}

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
  // Names are upper-cased; every file is still found whatever the case of its name on disk,
  // in the folder where the chosen file lies.
  const std::string path = UpperCase(chosen);
  const BaseNames names = SplitBaseName(path);
  s.BaseExt = names.BaseExt;
  s.BaseName = names.BaseName;
  s.ChosenPath = chosen;
  const files::ChosenFolder scenarioFiles = FilesOf(s);
  // Taken before the files are read: a file replaced while it is read counts as changed.
  NoteSources(s);

  window.FileStarted(path);
  if (s.BaseExt == ".BMP") {
    s.iBld.Picture.Clear();
    s.iBld.Picture.LoadFromFile(path);
    s.LandscapeKind = s.iBld.Picture.Bitmap().PixelFormat() < pf8bit ? 0 : 1;
  } else {
    s.LandscapeKind = 2;
    s.iBld.Picture.Clear();
    s.iBl2.Picture.Clear();
    s.iBl2.Picture.LoadFromFile(path);
    // The landscape is decoded once, here; later work uses the decoded bitmap.
    s.iBld.Picture.Bitmap().Assign(*s.iBl2.Picture.Graphic());
  }
  const TBitmap& landscape = s.iBld.Picture.Bitmap();
  s.iBld.Width = landscape.Width();
  s.iBld.Height = landscape.Height();

  TBitmap& strip = LoadStrip(s, window, StripName(s.BaseName, 1, true));
  s.BandHeight = std::max(s.iStr.Height, kMinBandHeight);
  window.Relayout();

  s.StripForm = IsMaskForm(strip) ? 1 : 0;
}

}  // namespace scenario
