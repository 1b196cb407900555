// Saving the converted scenario: the landscape, then every strip 1 to 9 that exists, each
// read afresh from its file and converted, as one unit. Everything the save can judge is
// judged first; every output is written as a new file beside its name; only when all are
// complete and on disk do they take their names.

#include <sys/stat.h>

#include <memory>
#include <span>

#include "errors/errors.h"
#include "files/files.h"
#include "files/folder_lock.h"
#include "graphics/bitmap_file/bmp_io.h"
#include "graphics/jpeg/jpeg_image.h"
#include "graphics/memory/memory_budget.h"
#include "scenario/engine.h"
#include "scenario/memory_estimate.h"
#include "scenario/strip_reading.h"

namespace scenario {
namespace {

using Writer = std::unique_ptr<files::AtomicWriter>;

// The encoder hands its file over piece by piece as it fills them: the encoded landscape is
// never held whole in memory.
Writer WriteJpeg(const TBitmap& landscape, const std::string& file) {
  auto writer = std::make_unique<files::AtomicWriter>(file);
  TJPEGImage::EncodeTo(landscape, [&writer](std::span<const uint8_t> piece) { writer->Write(piece); });
  writer->Complete();
  return writer;
}

Writer WriteBitmap(const TBitmap& bitmap, const std::string& file) {
  auto writer = std::make_unique<files::AtomicWriter>(file);
  WriteBitmapBytes(bitmap, [&writer](std::span<const std::span<const uint8_t>> pieces) { writer->Write(pieces); });
  writer->Complete();
  return writer;
}

}  // namespace

std::vector<std::string> PlannedOutputs(const Scenario& s) {
  std::vector<std::string> paths;
  for (const PlannedOutput& out : PlanOutputs(s.Plan, s.StripForm, s.LandscapeKind)) paths.push_back(out.path);
  return paths;
}

std::vector<PlannedOutput> CheckSave(Scenario& s, Progress& progress) {
  ScenarioPlan& plan = s.Plan;
  ReadHeaders(plan);
  // Each strip is read and converted in turn: headers that cannot be read stop the save there.
  for (int n = 1; n <= 9; ++n)
    if (plan.HasStrip(n) && plan.strips[n].fault) {
      progress.FileStarted(plan.strips[n].path);
      std::rethrow_exception(plan.strips[n].fault);
    }
  // Keyed strips take the landscape's pixel format, which a format without a layout of its
  // own (bit fields of 32 bits) cannot give.
  if (s.StripForm == StripForm::Mask && s.Landscape.Bitmap().PixelFormat() == pfCustom) {
    progress.FileStarted(plan.landscape.path);
    errors::ThrowInvalidPixelFormat();
  }
  if (EstimateScenarioMemory(plan) > MemoryBudgetBytes()) {
    progress.FileStarted(plan.landscape.path);
    errors::ThrowOutOfResources();
  }
  std::vector<PlannedOutput> outputs = PlanOutputs(plan, s.StripForm, s.LandscapeKind);
  // An output folder not made yet (a dry run makes none) has no entries to judge; a save
  // that finds it missing fails on its first file, before any name is replaced.
  struct stat folder;
  if (!plan.outputFolder.empty() && (::stat(plan.outputFolder.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)))
    return outputs;
  for (const PlannedOutput& out : outputs) {
    progress.FileStarted(out.path);
    files::CheckReplaceable(out.path);
  }
  return outputs;
}

void Save(Scenario& s, Progress& progress) {
  if (s.Plan.Empty()) return;
  // Saves into one folder by several processes take turns. One that waited may find its
  // scenario saved in place by the other meanwhile: it loads the scenario again, so that the
  // strips are converted once, in the direction they now need, and never mixed.
  const files::FolderLock folderLock(s.Plan.WriteFolder());
  files::FolderSyncs folderSyncs;  // the written names made durable once, before the lock ends
  ScenarioPlan now = MakePlan(s.Plan.chosen, s.Plan.outputFolder, &s.Plan);
  if (!SameSources(now, s.Plan))
    Load(s, progress, s.Plan.chosen);
  else
    s.Plan = std::move(now);

  const std::vector<PlannedOutput> outputs = CheckSave(s, progress);
  std::vector<Writer> written;
  const TBitmap& landscape = s.Landscape.Bitmap();
  progress.FileStarted(outputs[0].path);
  written.push_back(LandscapeSavedAsBitmap(s.StripForm, s.LandscapeKind) ? WriteBitmap(landscape, outputs[0].path)
                                                                         : WriteJpeg(landscape, outputs[0].path));
  for (int n = 1; n <= 9; ++n) {
    if (s.Plan.HasStrip(n)) {
      LoadStrip(s, progress, s.Plan.strips[n].path);
      Convert(s);
      const std::string& output = outputs[written.size()].path;
      progress.FileStarted(output);
      written.push_back(WriteBitmap(s.Strip.Bitmap(), output));
      progress.BetweenStrips();
    }
  }

  // Every output is complete and on disk: now they take their names, one after the other.
  for (const Writer& writer : written) {
    progress.FileStarted(writer->Path());
    writer->Commit();
    progress.FileWritten(writer->Path());
  }
  folderSyncs.Sync();
  // A written file may be a source of this scenario (a save in place): its own writes are no
  // change by someone else.
  s.Plan = MakePlan(s.Plan.chosen, s.Plan.outputFolder, &s.Plan);
}

}  // namespace scenario
