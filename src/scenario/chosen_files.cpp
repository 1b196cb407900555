#include "scenario/chosen_files.h"

#include "scenario/names.h"

namespace scenario {
namespace {

// A scenario whose names were set without the dialog (BaseName alone) lives where they say.
std::string Chosen(const Scenario& s) { return s.ChosenPath.empty() ? s.BaseName + s.BaseExt : s.ChosenPath; }

files::FileStamp LandscapeStampOf(const Scenario& s) { return files::StampOf(UpperCase(Chosen(s))); }
files::FileStamp StripOneStampOf(const Scenario& s) { return files::StampOf(StripName(s.BaseName, 1, true)); }

}  // namespace

files::ChosenFolder FilesOf(const Scenario& s) { return FilesOf(Chosen(s)); }
files::ChosenFolder FilesOf(const std::string& chosenLandscape) {
  return files::ChosenFolder(chosenLandscape, UpperCase(chosenLandscape));
}

void NoteSources(Scenario& s) {
  s.LandscapeStamp = LandscapeStampOf(s);
  s.StripOneStamp = StripOneStampOf(s);
}

bool SourcesChanged(const Scenario& s) {
  return LandscapeStampOf(s) != s.LandscapeStamp || StripOneStampOf(s) != s.StripOneStamp;
}

}  // namespace scenario
