#pragma once
// Reading one strip, for a load and for a save.

#include <string>

#include "scenario/scenario.h"

namespace scenario {

// Reads a strip file into Strip (the picture emptied first, so a failed read leaves none).
TBitmap& LoadStrip(Scenario& s, Progress& progress, const std::string& file);

}  // namespace scenario
