#pragma once
// Which landscapes a run converts: files as given, folders searched.

#include <string>
#include <vector>

#include "batch/options.h"
#include "files/real_folders.h"

namespace batch {

struct Landscape {
  std::string path;          // as given, or as found below a given folder
  std::string outputFolder;  // where its outputs go; empty: beside the landscape
};

struct Collection {
  std::vector<Landscape> landscapes;  // in input order; folders in name order
  std::vector<std::string> notes;     // landscapes passed over, one line each
  std::vector<std::string> errors;    // paths that give nothing to do, folders that could not
                                      // be read: one line each, naming the path and why
};

// A file is taken as given. A folder is searched (its subfolders too with -r, but never
// the output folder) for .bmp, .jpg and .jpeg files with a strip 1 beside them; of these,
// a landscape that another landscape of the same folder could write, with its strips in the
// form that save gives, is passed over, so that a second run never converts the outputs of
// the first. A missing path, a folder without
// scenarios, and a folder that cannot be read (given, or found under -r) is an error; the
// search goes on with the rest. Folders are resolved through the run's folders.
Collection CollectLandscapes(const Options& options, files::RealFolders& folders);

}  // namespace batch
