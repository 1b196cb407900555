#pragma once
// Loading with the dialog's answer already given, and reading one strip.

#include <string>

#include "scenario/scenario.h"

namespace scenario {

// Loading with the dialog's answer already given (steps 2 to 12 of a load). Header facts of
// s.Plan for files that have not changed are kept.
void LoadChosen(Scenario& s, ScenarioWindow& window, const std::string& chosen);

// Reads a strip file into iStr (the picture emptied first, so a failed read leaves none),
// takes its sizes and places the scratch images below it. The band height stays to the
// caller: a load sets it before laying out, a save after each strip, present or not.
TBitmap& LoadStrip(Scenario& s, ScenarioWindow& window, const std::string& file);

}  // namespace scenario
