#pragma once
// Where the files of a loaded scenario lie, and whether they are still the files loaded.

#include <string>

#include "files/chosen_folder.h"
#include "scenario/scenario.h"

namespace scenario {

// While the result lives, the scenario's names (upper-cased, derived from BaseName) reach the
// folder where the chosen landscape really lies.
files::ChosenFolder FilesOf(const Scenario& s);
// The same for a landscape not loaded yet: the names derived from it reach its folder.
files::ChosenFolder FilesOf(const std::string& chosenLandscape);

// Loading with the dialog's answer already given (steps 2 to 12 of a load).
void LoadChosen(Scenario& s, ScenarioWindow& window, const std::string& chosen);

// Reads a strip file into iStr (the picture emptied first, so a failed read leaves none),
// takes its sizes and places the scratch images below it. The band height stays to the
// caller: a load sets it before laying out, a save after each strip, present or not.
TBitmap& LoadStrip(Scenario& s, ScenarioWindow& window, const std::string& file);

// Records the landscape and strip 1 as they are now; true when they differ from the record,
// that is when something other than this scenario's own saves has replaced them since.
void NoteSources(Scenario& s);
bool SourcesChanged(const Scenario& s);

}  // namespace scenario
