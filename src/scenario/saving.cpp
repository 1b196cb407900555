// Saving the converted scenario: the landscape, then every strip 1 to 9 that exists, each
// read afresh from its file and converted, as one unit. Everything the save can judge is
// judged first; every output is written as a new file beside its name; only when all are
// complete and on disk do they take their names, as one (files/save_transaction.h).


#include <cerrno>

#include <memory>
#include <span>

#include "errors/errors.h"
#include "files/entry_facts.h"
#include "files/files.h"
#include "files/folder_lock.h"
#include "files/save_transaction.h"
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
Writer WriteJpeg(const TBitmap& landscape, const std::string& file, int folderFd) {
  auto writer = std::make_unique<files::AtomicWriter>(file, folderFd);
  TJPEGImage::EncodeTo(landscape, [&writer](std::span<const uint8_t> piece) { writer->Write(piece); });
  writer->Complete();
  return writer;
}

Writer WriteBitmap(const TBitmap& bitmap, const std::string& file, int folderFd) {
  auto writer = std::make_unique<files::AtomicWriter>(file, folderFd);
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

std::vector<PlannedOutput> CheckSave(Scenario& s, Progress& progress, int folderFd) {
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
  // An output folder not made yet (a dry run makes none) has no entries to judge: that it
  // can be made is judged instead.
  if (!plan.outputFolder.empty() && !files::IsFolder(plan.outputFolder)) {
    progress.FileStarted(plan.outputFolder);
    files::CheckFolderCreatable(plan.outputFolder);
    return outputs;
  }
  for (const PlannedOutput& out : outputs) {
    progress.FileStarted(out.path);
    files::CheckReplaceable(out.path, folderFd);
  }
  progress.FileStarted(outputs[0].path);
  files::CheckJournalName(outputs[0].path, folderFd);
  return outputs;
}

void Save(Scenario& s, Progress& progress, bool noReplace) {
  if (s.Plan.Empty()) return;
  // Saves into one folder by several processes take turns; the folder is held open for the
  // whole save, and what an interrupted save left there is undone first. One that waited may
  // find its scenario saved in place by the other meanwhile: it loads the scenario again, so
  // that the strips are converted once, in the direction they now need, and never mixed.
  const files::LockedFolder folder(s.Plan.WriteFolder());
  ScenarioPlan now = MakePlan(s.Plan.chosen, s.Plan.outputFolder, &s.Plan);
  if (!SameSources(now, s.Plan))
    Load(s, progress, std::move(now));
  else
    s.Plan = std::move(now);

  const std::vector<PlannedOutput> outputs = CheckSave(s, progress, folder.Fd());
  if (noReplace)
    for (const PlannedOutput& out : outputs)
      if (out.entryExists) {
        progress.FileStarted(out.path);
        errors::ThrowFileCreate(out.path, EEXIST);
      }
  std::vector<Writer> written;
  const TBitmap& landscape = s.Landscape.Bitmap();
  progress.FileStarted(outputs[0].path);
  written.push_back(LandscapeSavedAsBitmap(s.StripForm, s.LandscapeKind)
                        ? WriteBitmap(landscape, outputs[0].path, folder.Fd())
                        : WriteJpeg(landscape, outputs[0].path, folder.Fd()));
  for (int n = 1; n <= 9; ++n) {
    if (s.Plan.HasStrip(n)) {
      LoadStrip(s, progress, s.Plan.strips[n].path);
      Convert(s);
      const std::string& output = outputs[written.size()].path;
      progress.FileStarted(output);
      written.push_back(WriteBitmap(s.Strip.Bitmap(), output, folder.Fd()));
      progress.BetweenStrips();
    }
  }

  // Every output is complete and on disk: now they take their names, as one.
  std::vector<files::AtomicWriter*> writers;
  for (const Writer& writer : written) writers.push_back(writer.get());
  progress.FileStarted(outputs[0].path);
  files::CommitTogether(folder, writers, noReplace);
  for (const Writer& writer : written) progress.FileWritten(writer->Path());
  // A written file may be a source of this scenario (a save in place): its own writes are no
  // change by someone else.
  s.Plan = MakePlan(s.Plan.chosen, s.Plan.outputFolder, &s.Plan);
}

}  // namespace scenario
