#pragma once
// Reading one strip, for a load and for a save.

#include <string>

#include "scenario/scenario.h"

namespace scenario {

// Reads a strip file into Strip (the picture emptied first, so a failed read leaves none).
TBitmap& LoadStrip(Scenario& s, Progress& progress, const std::string& file);

// The save's second load under its lock, for sources that changed since the first: plans the
// chosen landscape again (its output folder kept) and loads that plan. It goes when the save
// loads the plan it has just made under the lock.
void Load(Scenario& s, Progress& progress, const std::string& chosen);

}  // namespace scenario
