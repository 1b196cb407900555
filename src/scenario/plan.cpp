#include "scenario/plan.h"

#include <algorithm>
#include <string_view>

#include "errors/errors.h"
#include "files/chosen_folder.h"
#include "files/folder_listing.h"
#include "files/name_text.h"
#include "scenario/names.h"

namespace scenario {
namespace {

PlannedInput InputAt(const std::string& path) {
  PlannedInput input;
  input.path = path;
  input.stamp = files::StampOf(path);
  return input;
}

// Takes the header facts of the same unchanged file from an earlier plan.
void Carry(PlannedInput& input, const PlannedInput& earlier) {
  if (!earlier.headersRead || earlier.path != input.path || !input.stamp.exists || earlier.stamp != input.stamp) return;
  input.headersRead = true;
  input.bitmap = earlier.bitmap;
  input.jpeg = earlier.jpeg;
  input.fault = earlier.fault;
}

template <class F>
void ReadInto(PlannedInput& input, F read) {
  if (input.headersRead) return;
  input.headersRead = true;
  try {
    read();
  } catch (const Exception&) {
    input.fault = std::current_exception();
  }
}

// An entry named in a folder other than the landscape's: as named when it exists so, else
// the first entry of another letter case, else the derived name.
std::string EntryIn(const std::string& folder, const std::string& name) {
  const bool joined = folder.empty() || std::string_view(files::kPathSeparators).find(folder.back()) != std::string_view::npos;
  const std::string prefix = joined ? folder : folder + files::kPathSeparator;
  const std::vector<std::string> variants = files::CaseVariants(folder.empty() ? "." : folder, name);
  if (variants.empty() || std::binary_search(variants.begin(), variants.end(), name)) return prefix + name;
  return prefix + variants.front();
}

// The letter names the form the strips are written in: A keyed (from masks), N mask form.
char FormLetter(StripForm stripForm) { return stripForm == StripForm::Mask ? 'A' : 'N'; }

}  // namespace

ScenarioPlan MakePlan(const std::string& chosen, const std::string& outputFolder, const ScenarioPlan* earlier) {
  ScenarioPlan plan;
  plan.chosen = chosen;
  plan.outputFolder = outputFolder;
  const files::ChosenFolder where(chosen);
  plan.folder = where.Folder();
  const BaseNames names = SplitBaseName(SplitFolder(chosen).Name);
  plan.namePart = names.BaseName;
  plan.extension = names.BaseExt;
  plan.landscape = InputAt(where.Chosen());
  for (int n = 1; n <= 9; ++n) plan.strips[n] = InputAt(where.Entry(StripName(plan.namePart, n, true)));
  if (earlier) {
    Carry(plan.landscape, earlier->landscape);
    for (int n = 1; n <= 9; ++n) Carry(plan.strips[n], earlier->strips[n]);
  }
  return plan;
}

void ReadHeaders(ScenarioPlan& plan) {
  PlannedInput& landscape = plan.landscape;
  if (plan.extension == ".BMP")
    ReadInto(landscape, [&] { landscape.bitmap = BitmapFileNeedsOf(landscape.path); });
  else if (plan.extension == ".JPG" || plan.extension == ".JPEG")
    ReadInto(landscape, [&] { landscape.jpeg = JpegDecodeNeedsOf(landscape.path); });
  for (int n = 1; n <= 9; ++n) {
    PlannedInput& strip = plan.strips[n];
    if (plan.HasStrip(n)) ReadInto(strip, [&] { strip.bitmap = BitmapFileNeedsOf(strip.path); });
  }
}

bool SameSources(const ScenarioPlan& a, const ScenarioPlan& b) {
  return a.landscape.path == b.landscape.path && a.landscape.stamp == b.landscape.stamp &&
         a.strips[1].path == b.strips[1].path && a.strips[1].stamp == b.strips[1].stamp;
}

std::vector<PlannedOutput> PlanOutputs(const ScenarioPlan& plan, StripForm stripForm, LandscapeKind landscapeKind) {
  if (plan.Empty()) return {};
  const files::ChosenFolder where(plan.chosen);
  const std::string stem = OutputName(plan.namePart, FormLetter(stripForm));
  std::vector<std::string> names{stem + (LandscapeSavedAsBitmap(stripForm, landscapeKind) ? ".bmp" : ".jpg")};
  for (int n = 1; n <= 9; ++n)
    if (plan.HasStrip(n)) names.push_back(StripName(stem, n, false));
  std::vector<PlannedOutput> outputs;
  for (const std::string& name : names) {
    PlannedOutput out;
    out.path = plan.outputFolder.empty() ? where.Entry(name) : EntryIn(plan.outputFolder, name);
    out.replaces = files::StampOf(out.path);
    out.entryExists = out.replaces.exists || files::EntryExists(out.path);
    outputs.push_back(std::move(out));
  }
  return outputs;
}

std::vector<std::string> PossibleOutputNames(const ScenarioPlan& plan) {
  std::vector<std::string> names = PossibleLandscapeOutputs(plan.namePart);
  for (const char form : {'A', 'N'})
    for (int n = 1; n <= 9; ++n)
      if (plan.HasStrip(n)) names.push_back(StripName(OutputName(plan.namePart, form), n, false));
  return names;
}

}  // namespace scenario
