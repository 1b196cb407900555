#pragma once
// The scenario picture set: its five pictures, its names, its plan and its two codes. The
// engine (loading, conversion, saving) works on this state; a window shows it and decides
// where on the screen each picture goes.

#include <string>

#include "graphics/picture.h"
#include "scenario/plan.h"
#include "scenario/scenario_codes.h"

namespace scenario {

struct Scenario {
  // The two codes a load sets (named with their types, hence the qualified type names).
  scenario::LandscapeKind LandscapeKind = scenario::LandscapeKind::Bitmap16;
  scenario::StripForm StripForm = scenario::StripForm::Keyed;
  ScenarioPlan Plan;  // its files as the load found them, from the landscape as chosen
                      // (Plan.chosen); empty: no scenario loaded

  TPicture Landscape;        // always a bitmap once loaded (a JPEG landscape decoded)
  TPicture LandscapeAsRead;  // a JPEG landscape as read; nothing for a bitmap landscape
  TPicture Strip;            // the strip read last, converted in place
  TPicture Replacements;     // conversion scratch: the colour replacements
  TPicture StripAsItWas;     // conversion scratch: the strip before its conversion

  // The size of the white picture that a landscape holding nothing becomes when a conversion
  // draws on it: a window gives the size of its landscape image before any load. Elsewhere
  // there is none to give (a batch run converts only after its load has put a bitmap there).
  int EmptyLandscapeWidth = 0, EmptyLandscapeHeight = 0;

  // The names every other file's name is derived from: the chosen landscape's path
  // upper-cased without its extension, and that extension, dot included. Empty while no
  // scenario is loaded.
  std::string BaseName() const;
  std::string BaseExt() const;
};

// The landscape's bitmap, to draw on. A landscape that holds nothing (no scenario loaded yet)
// first becomes a white picture of the empty-landscape size; one that holds no bitmap cannot
// be drawn on.
TBitmap& LandscapeToDrawOn(Scenario& s);

// What a load or a save reports as it goes, to whoever runs it. Each report does nothing
// unless overridden.
class Progress {
 public:
  virtual ~Progress() = default;
  // A load or a save starts reading, judging or writing this file (named as it is on disk,
  // a new file by its derived name in its real folder), so that a failure that follows can
  // be told apart by file.
  virtual void FileStarted(const std::string& /*path*/) {}
  // A save has put this file in place (named as it is on disk).
  virtual void FileWritten(const std::string& /*path*/) {}
  // A save has converted and written a strip (not yet under its name) and is about to read
  // the next: a window shows the strip now and lets pending events run.
  virtual void BetweenStrips() {}
};

}  // namespace scenario
