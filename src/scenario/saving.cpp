// Saving the converted scenario: the landscape, then every strip 1 to 9 that exists, each
// read afresh from its file, converted and written under the output stem.

#include <algorithm>
#include <span>

#include "files/files.h"
#include "files/folder_lock.h"
#include "graphics/jpeg_image.h"
#include "scenario/chosen_files.h"
#include "scenario/engine.h"
#include "scenario/names.h"
#include "scenario/strip_layout.h"

namespace scenario {
namespace {

std::string Stem(const Scenario& s) {
  const std::string base =
      s.OutputFolder.empty() ? s.BaseName : s.OutputFolder + "/" + SplitFolder(s.BaseName).Name;
  return OutputStem(base, s.StripForm == 1 ? 'A' : 'N');
}

// Strips going to keyed form, or a landscape of at most 4 bits, stay a Windows bitmap;
// otherwise the landscape is encoded as JPEG.
bool LandscapeAsBitmap(const Scenario& s) { return s.StripForm == 1 || s.LandscapeKind == 0; }

std::string LandscapeOutput(const Scenario& s) { return Stem(s) + (LandscapeAsBitmap(s) ? ".bmp" : ".jpg"); }

// A written file may be a source of this scenario (a save in place): its own writes do not
// count as a change by someone else.
void Written(Scenario& s, ScenarioWindow& window, const std::string& file) {
  NoteSources(s);
  window.FileWritten(file);
}

// The encoder hands its file over piece by piece as it fills them: the encoded landscape is
// never held whole in memory.
void WriteJpeg(const TBitmap& landscape, const std::string& file) {
  files::AtomicWriter writer(file);
  TJPEGImage::EncodeTo(landscape, [&writer](std::span<const uint8_t> piece) { writer.Write(piece); });
  writer.Commit();
}

}  // namespace

std::vector<std::string> PlannedOutputs(const Scenario& s) {
  if (s.BaseName.empty()) return {};
  const files::ChosenFolder scenarioFiles = FilesOf(s);
  std::vector<std::string> outputs{LandscapeOutput(s)};
  for (int n = 1; n <= 9; ++n)
    if (files::FileExists(StripName(s.BaseName, n, false))) outputs.push_back(StripName(Stem(s), n, false));
  return outputs;
}

void Save(Scenario& s, ScenarioWindow& window) {
  if (s.BaseName.empty()) return;
  const files::ChosenFolder scenarioFiles = FilesOf(s);
  // Saves into one folder by several processes take turns. One that waited may find its
  // scenario saved in place by the other meanwhile: it loads the scenario again, so that the
  // strips are converted once, in the direction they now need, and never mixed.
  const files::FolderLock folderLock(scenarioFiles.Folder());
  files::FolderSyncs folderSyncs;  // the written names made durable once, before the lock ends
  if (!s.ChosenPath.empty() && SourcesChanged(s)) LoadChosen(s, window, s.ChosenPath);
  const std::string stem = Stem(s);

  const std::string landscapeFile = LandscapeOutput(s);
  const TBitmap& landscape = s.iBld.Picture.Bitmap();
  window.FileStarted(landscapeFile);
  if (LandscapeAsBitmap(s))
    landscape.SaveToFile(landscapeFile);
  else
    WriteJpeg(landscape, landscapeFile);
  Written(s, window, landscapeFile);

  for (int n = 1; n <= 9; ++n) {
    const std::string source = StripName(s.BaseName, n, false);
    if (files::FileExists(source)) {
      LoadStrip(s, window, source);  // read completely before its output (maybe itself) is replaced
      Convert(s);
      const std::string output = StripName(stem, n, false);
      window.FileStarted(output);
      s.iStr.Picture.Bitmap().SaveToFile(output);
      Written(s, window, output);
      window.PumpEvents();
    }
    s.BandHeight = std::max(s.iStr.Height, kMinBandHeight);
    window.Relayout();
  }
  folderSyncs.Sync();
}

}  // namespace scenario
