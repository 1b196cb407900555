#pragma once
// A scenario's files, found once from the chosen landscape: the folder where it really lies,
// every input as it is named on disk, the names a save writes with the entries they replace,
// and what the headers say. Loading, saving, the dry run, the memory estimate and the batch
// command's groups and claims all read it; no other code derives a scenario's file names.

#include <array>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "files/files.h"
#include "graphics/bitmap_file/picture_needs.h"
#include "graphics/jpeg/jpeg_image.h"
#include "scenario/scenario_codes.h"

namespace scenario {

// A file the scenario reads.
struct PlannedInput {
  std::string path;        // as named on disk; a missing file by its derived name in the real folder
  files::FileStamp stamp;  // as found; stamp.regular: the only kind read as a picture
  // What the headers say, once ReadHeaders has read them (or taken them from an earlier plan
  // of the same unchanged file); fault: what reading them raised.
  bool headersRead = false;
  std::optional<BitmapFileNeeds> bitmap;
  std::optional<JpegDecodeNeeds> jpeg;
  std::exception_ptr fault;
};

// A file a save writes.
struct PlannedOutput {
  std::string path;           // the derived name in the folder written; an existing entry of
                              // another letter case keeps its spelling on disk
  bool entryExists = false;   // an entry of that name exists: a file, a link, anything
  files::FileStamp replaces;  // what that entry leads to
};

struct ScenarioPlan {
  std::string chosen;        // the landscape as chosen
  std::string outputFolder;  // where a save writes, as given; empty: beside the landscape
  std::string folder;        // where the landscape really lies, as given ("." when no folder is named)
  std::string namePart;      // the landscape's name without folder and extension, upper-cased
  std::string extension;     // its extension, upper-cased, dot included
  PlannedInput landscape;
  std::array<PlannedInput, 10> strips;  // strips 1 to 9 ([0] unused); strip 1 is always named

  bool Empty() const { return chosen.empty(); }
  // Strip n is a file a save converts.
  bool HasStrip(int n) const { return strips[n].stamp.regular; }
  // The folder a save writes into.
  std::string WriteFolder() const { return outputFolder.empty() ? folder : outputFolder; }
};

// The plan for a landscape as chosen, whose outputs go to outputFolder (empty: beside it).
// Looks at names and file stamps only; the header facts of files that are the same as in
// earlier (same name, same stamp) are taken from there.
ScenarioPlan MakePlan(const std::string& chosen, const std::string& outputFolder = {},
                      const ScenarioPlan* earlier = nullptr);

// Reads the headers of the landscape and of every strip a save converts, where they are not
// known yet. Never raises for a file: what reading its headers raised is kept as its fault.
void ReadHeaders(ScenarioPlan& plan);

// True when the landscape and strip 1 are the files they were in the other plan.
bool SameSources(const ScenarioPlan& a, const ScenarioPlan& b);

// The files a save writes for strips loaded in stripForm (converted into the other form) and a
// landscape of that kind, in the order it writes them: the landscape, then each strip.
std::vector<PlannedOutput> PlanOutputs(const ScenarioPlan& plan, StripForm stripForm, LandscapeKind landscapeKind);

// Every name (without folder) a save could write into WriteFolder() in either direction,
// known before the strip form is: for the batch command's groups and claims.
std::vector<std::string> PossibleOutputNames(const ScenarioPlan& plan);

}  // namespace scenario
