#pragma once
// The scenario picture set as the window holds it: the five image controls' pictures and
// places, the scenario's names and its two codes. The engine (loading, conversion, saving)
// works on this state; the window shows it.

#include <optional>
#include <string>

#include "graphics/picture.h"
#include "scenario/plan.h"
#include "scenario/scenario_codes.h"

namespace scenario {

// An image control: its picture and its place in its panel. The picture is drawn at 1:1.
struct ImageSlot {
  TPicture Picture;
  int Left = 0, Top = 0, Width = 0, Height = 0;

  void SetBounds(int left, int top, int width, int height) {
    Left = left;
    Top = top;
    Width = width;
    Height = height;
  }
  // The drawing surface of the picture's bitmap. A picture that holds nothing first gets a
  // white bitmap of the control's size in the display's layout.
  TCanvas& Canvas();
};

constexpr int kMinBandHeight = 96;

struct Scenario {
  std::string BaseName;  // upper-cased path of the chosen landscape without its extension
  std::string BaseExt;   // its upper-cased extension, dot included
  std::string OutputFolder;  // where a save writes; empty: the folder of the landscape
  int BandHeight = kMinBandHeight;
  // The two codes a load sets (named with their types, hence the qualified type names).
  scenario::LandscapeKind LandscapeKind = scenario::LandscapeKind::Bitmap16;  // shown in pBld.Tag
  scenario::StripForm StripForm = scenario::StripForm::Keyed;               // shown in pStr.Tag
  std::string ChosenPath;  // the landscape's path as chosen, before upper-casing
  ScenarioPlan Plan;       // its files as the load found them; empty: no scenario loaded

  ImageSlot iBld{{}, 8, 4, 697, 405};   // the landscape
  ImageSlot iBl2{{}, 712, 4, 41, 405};  // a non-BMP landscape as read (never shown)
  ImageSlot iStr{{}, 8, 4, 757, 49};    // the strip shown
  ImageSlot iSt2{{}, 8, 60, 377, 45};   // conversion scratch: the colour replacements
  ImageSlot iSt3{{}, 388, 60, 377, 45}; // conversion scratch: the strip as it was
};

// What the engine needs from the window that shows the scenario.
class ScenarioWindow {
 public:
  virtual ~ScenarioWindow() = default;
  // The open-file dialog: the chosen path, or nothing when cancelled.
  virtual std::optional<std::string> ChooseLandscape() = 0;
  // Lays the window out for the current BandHeight and puts iBld and iStr back at the
  // top-left corner of their viewports (their Left and Top become 0).
  virtual void Relayout() = 0;
  // Lets pending window events run (repaints included) in the middle of a save.
  virtual void PumpEvents() = 0;
  // A save has put this file in place (named as it is on disk).
  virtual void FileWritten(const std::string& /*path*/) {}
  // A load or a save starts reading, judging or writing this file (named as it is on disk,
  // a new file by its derived name in its real folder), so that a failure that follows can
  // be told apart by file.
  virtual void FileStarted(const std::string& /*path*/) {}
};

}  // namespace scenario
