#pragma once
// The three actions of the window, run on the scenario state.

#include <string>
#include <vector>

#include "scenario/scenario.h"

namespace scenario {

// Load a scenario: ask for the landscape, read it and strip 1, set names, codes, sizes and
// BandHeight, lay the window out, read the strip form. A failing step raises and leaves
// the state it had reached.
void Load(Scenario& s, ScenarioWindow& window);

// Convert the strip shown (iStr) in the direction of the strip form, in place, using
// iSt2 and iSt3 as scratch pictures and, from mask to keyed form, the landscape (iBld).
void Convert(Scenario& s);

// Write the landscape and every strip 1 to 9 that exists, converted, under the output stem.
// Does nothing when no scenario is loaded.
void Save(Scenario& s, ScenarioWindow& window);

// True when strip 1 of the landscape at this path (as chosen) exists, looked up as a load
// looks it up: in the folder where the landscape lies, whatever its letter case.
bool HasStripOne(const std::string& chosenLandscape);

// The files a save would write now, in the order it writes them: the landscape, then each
// strip whose source file exists.
std::vector<std::string> PlannedOutputs(const Scenario& s);

}  // namespace scenario
