#pragma once
// The batch converter: each scenario loaded and saved as the window does it.

#include <ostream>
#include <string>
#include <vector>

#include "batch/options.h"

namespace batch {

// The landscapes the paths name: a file as given; a folder searched (its subfolders too
// when recursive) for .bmp, .jpg and .jpeg files with a strip 1 beside them, in name order.
std::vector<std::string> CollectLandscapes(const std::vector<std::string>& paths, bool recursive);

struct Outcome {
  std::string out;  // one line per file written (or planned, on a dry run)
  std::string err;  // "<landscape>: <message>" when the scenario failed
  bool ok = true;
};

// Loads the scenario of one landscape and saves it converted (or only plans the save).
Outcome ConvertScenario(const std::string& landscape, bool dryRun);

// Runs the whole command; returns the exit status (0 all converted, 1 any failed).
int Run(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace batch
