#pragma once
// The three actions on a scenario: load, convert, save.

#include <optional>
#include <string>
#include <vector>

#include "scenario/scenario.h"

namespace scenario {

// Load the scenario of a plan (MakePlan of the chosen landscape, made once for the scenario,
// with s.Plan as the earlier plan where header facts of unchanged files are to be kept):
// read the planned landscape and strip 1, set names and codes, read the strip form. It reads
// under the lock of the landscape's folder, which it holds while it reads; a save there that a
// process ended before its commit is undone first (files::LockedFolder). The scenario is read
// into a state of its own that takes the place of the old one only when all of it has been
// read: a failing load raises and leaves the state as it was before (the earlier scenario,
// or none).
void Load(Scenario& s, Progress& progress, ScenarioPlan plan);

// Convert the strip (Strip) in the direction of the strip form, in place, using
// Replacements and StripAsItWas as scratch pictures and, from mask to keyed form, the
// landscape.
void Convert(Scenario& s);

// Write the landscape and every strip 1 to 9 that exists, converted, under the output stem,
// as one unit: under the folder lock, what an interrupted save left in the folder is undone,
// everything is judged (CheckSave), every output is written as a new file beside its name,
// and only when all of them are complete and on disk do they take their names, with one
// commit point (files/save_transaction.h). A failure before the commit leaves every name as
// it was and no new file behind. Each converted strip is reported (BetweenStrips) before the
// next is read. noReplace: an existing output name fails the save, judged under the lock and
// again by each rename. Does nothing when no scenario is loaded.
void Save(Scenario& s, Progress& progress, bool noReplace = false);

// What a save judges before it writes anything, for the scenario's files as they are now:
// the headers of every strip it converts, the landscape's pixel format against the
// conversion, the memory, and that every output name may be replaced, with every rename,
// backup and hidden name that takes (files::CheckReplaceable). Raises the failure a save would
// meet (progress.FileStarted names the file first) and returns the outputs. folderFd: the
// output folder when a save holds it open.
std::vector<PlannedOutput> CheckSave(Scenario& s, Progress& progress, int folderFd = -1);

// True when strip 1 of the landscape at this path (as chosen) exists, looked up as a load
// looks it up: in the folder where the landscape lies, whatever its letter case.
bool HasStripOne(const std::string& chosenLandscape);

// The strip form of the landscape at this path (as chosen), read from strip 1 as a load reads
// it; nothing when strip 1 is missing or cannot be read.
std::optional<StripForm> StripFormOf(const std::string& chosenLandscape);

// The files a save would write now, as named on disk, in the order it writes them: the
// landscape, then each strip whose source file exists.
std::vector<std::string> PlannedOutputs(const Scenario& s);

}  // namespace scenario
