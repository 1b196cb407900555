#pragma once
// The files each scenario of a run touches, and the groups of scenarios that share some.

#include <cstddef>
#include <string>
#include <vector>

#include "batch/collect.h"
#include "files/real_folders.h"
#include "scenario/plan.h"

namespace batch {

// One text for every spelling of one directory entry: the folder (by device and inode where
// it exists, so that a bind mount or a link to it is the same folder; else its real path,
// links resolved; two folders whose names differ only in case are two folders), then the
// name with the letters a-z upper-cased (the program finds a name in any letter case).
// Each folder is resolved once per run, through the run's folders.
std::string FileKey(files::RealFolders& folders, const std::string& folder, const std::string& name);

// The folder that holds the landscape's outputs: its output folder, or the landscape's own.
std::string OutputFolderOf(const Landscape& landscape);

struct ScenarioFiles {
  scenario::ScenarioPlan plan;       // the scenario's files, as the run found them
  std::vector<std::string> inputs;   // keys of the landscape and each strip 1 to 9 that exists
  std::vector<std::string> outputs;  // keys of every file a save could write, in both strip forms
};
ScenarioFiles FilesOf(const Landscape& landscape, files::RealFolders& folders);

// Scenarios that share any file, input or output, in one group; each group in input order,
// the groups in the order of their first scenario.
std::vector<std::vector<size_t>> IndependentGroups(const std::vector<ScenarioFiles>& files);

}  // namespace batch
