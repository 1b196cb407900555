#pragma once
// The three actions of the window, run on the scenario state.

#include <string>
#include <vector>

#include "scenario/scenario.h"

namespace scenario {

// Load a scenario: ask for the landscape, read it and strip 1, set names, codes, sizes and
// BandHeight, lay the window out, read the strip form. The scenario is read into a state of
// its own that takes the place of the old one only when all of it has been read: a failing
// load raises and leaves the state as it was before (the earlier scenario, or none).
void Load(Scenario& s, ScenarioWindow& window);

// Convert the strip shown (iStr) in the direction of the strip form, in place, using
// iSt2 and iSt3 as scratch pictures and, from mask to keyed form, the landscape (iBld).
void Convert(Scenario& s);

// Write the landscape and every strip 1 to 9 that exists, converted, under the output stem,
// as one unit: everything is judged first (CheckSave), every output is written as a new file
// beside its name, and only when all of them are complete and on disk do they take their
// names, one after the other. A failure before that leaves every name as it was and no new
// file behind. Each converted strip is shown (PumpEvents) before the next is read.
// Does nothing when no scenario is loaded.
void Save(Scenario& s, ScenarioWindow& window);

// What a save judges before it writes anything, for the scenario's files as they are now:
// the headers of every strip it converts, the landscape's pixel format against the
// conversion, the memory, and that every output name may be replaced. Raises the failure a
// save would meet (window.FileStarted names the file first) and returns the outputs.
std::vector<PlannedOutput> CheckSave(Scenario& s, ScenarioWindow& window);

// True when strip 1 of the landscape at this path (as chosen) exists, looked up as a load
// looks it up: in the folder where the landscape lies, whatever its letter case.
bool HasStripOne(const std::string& chosenLandscape);

// The files a save would write now, as named on disk, in the order it writes them: the
// landscape, then each strip whose source file exists.
std::vector<std::string> PlannedOutputs(const Scenario& s);

}  // namespace scenario
