#include "batch/collect.h"

#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "errors/errors.h"
#include "errors/shown_name.h"
#include "files/chosen_folder.h"
#include "files/entry_facts.h"
#include "files/files.h"
#include "files/folder_entries.h"
#include "files/name_text.h"
#include "files/path_text.h"
#include "scenario/engine.h"
#include "scenario/names.h"

namespace batch {
namespace {

using files::UpperCase;

// A landscape name (upper-cased) that a save of another landscape could write, with the strip
// form that landscape's strips would need for it: keyed form is written from mask strips
// under the "A" name, mask form from keyed strips under the "N" names.
struct PossibleOutput {
  std::string name;
  scenario::StripForm writerForm;
};
std::vector<PossibleOutput> PossibleLandscapeOutputs(const std::string& upperName) {
  const std::string stem = upperName.substr(0, upperName.size() - files::ExtractFileExt(upperName).size());
  std::vector<PossibleOutput> outputs;
  for (const std::string& name : scenario::PossibleLandscapeOutputs(stem)) {
    const std::string upper = UpperCase(name);
    const std::string outputStem = upper.substr(0, upper.size() - files::ExtractFileExt(upper).size());
    // An output name ends in its form letter: "A" for keyed strips (made from masks), "N" for masks.
    outputs.push_back({upper, outputStem.back() == 'A' ? scenario::StripForm::Mask : scenario::StripForm::Keyed});
  }
  return outputs;
}

struct Search {
  const Options& options;
  std::string outputFolder;        // real, or empty
  std::vector<Landscape>* found;
  std::vector<std::string>* notes;
  std::vector<std::string>* unreadable;  // folders that could not be read, each by name and why

  bool IsOutputFolder(const std::string& folder) const {
    return !outputFolder.empty() && files::SameEntry(folder, outputFolder);
  }

  // False when the folder could not be read (access denied, a path too long, a folder gone
  // meanwhile): said on the errors by name, and the rest of the search goes on.
  bool Folder(const std::string& folder, const std::string& given, bool recursive) {
    std::vector<files::FolderEntry> entries;
    if (const int why = files::ListFolder(folder, entries); why != 0) {
      unreadable->push_back(errors::ShownName(folder) + ": " + errors::SystemText(why));
      return false;
    }

    std::set<std::string> regularFiles;  // upper-cased names
    for (const files::FolderEntry& e : entries)
      if (e.file) regularFiles.insert(UpperCase(e.name));

    std::vector<const files::FolderEntry*> candidates;
    for (const files::FolderEntry& e : entries) {
      const std::string upper = UpperCase(e.name);
      if (!e.file || !scenario::IsLandscapeName(upper)) continue;
      const std::string stem = upper.substr(0, upper.size() - files::ExtractFileExt(upper).size());
      if (regularFiles.count(scenario::StripName(stem, 1, true))) candidates.push_back(&e);
    }

    // Which candidates could write which landscape name, from strips of which form.
    std::map<std::string, std::vector<std::pair<size_t, scenario::StripForm>>> writers;
    for (size_t i = 0; i < candidates.size(); ++i)
      for (const PossibleOutput& out : PossibleLandscapeOutputs(UpperCase(candidates[i]->name)))
        writers[out.name].emplace_back(i, out.writerForm);
    // Strip forms, read only where a name could be an earlier output.
    std::map<size_t, std::optional<scenario::StripForm>> forms;
    const auto formOf = [&](size_t i) -> const std::optional<scenario::StripForm>& {
      if (!forms.count(i)) forms[i] = scenario::StripFormOf(candidates[i]->path);
      return forms[i];
    };
    for (size_t i = 0; i < candidates.size(); ++i) {
      const files::FolderEntry& c = *candidates[i];
      // A landscape another one writes is that one's earlier output when its strips are in the
      // form that one's save gives (and so the opposite of that one's own). In the same form
      // as the writer's, it is a scenario of its own, whose files the run's claims protect.
      // Where a form cannot be read, it counts as an earlier output.
      const files::FolderEntry* writer = nullptr;
      if (const auto it = writers.find(UpperCase(c.name)); it != writers.end())
        for (const auto& [w, writerForm] : it->second) {
          if (w == i) continue;
          const auto& cForm = formOf(i);
          const auto& wForm = formOf(w);
          if (!cForm || !wForm || (*wForm == writerForm && *cForm != writerForm)) {
            writer = candidates[w];
            break;
          }
        }
      if (writer) {
        notes->push_back(errors::ShownName(c.path) + ": übersprungen, " + errors::ShownName(writer->name) +
                         " in diesem Ordner kann diese Datei schreiben");
        continue;
      }
      Landscape l{c.path, {}};
      if (!options.outputDir.empty()) l.outputFolder = files::JoinPath(options.outputDir, files::FolderBelow(folder, given));
      found->push_back(std::move(l));
    }

    if (!recursive) return true;
    for (const files::FolderEntry& e : entries)
      if (e.folder && !IsOutputFolder(e.path)) Folder(e.path, given, true);
    return true;
  }
};

// One scenario named more than once (the same path spelt two ways, a folder and a file in
// it) is converted once, where it is first named: the same landscape file (device and inode),
// under the same name, in the same real folder, with its outputs going to the same folder.
// Hard links of a landscape under other names or in other folders are scenarios of their own.
void DropRepeated(std::vector<Landscape>& landscapes, files::RealFolders& folders) {
  std::set<std::tuple<long long, long long, std::string, std::string, std::string>> seen;
  std::vector<Landscape> kept;
  for (Landscape& l : landscapes) {
    const files::ChosenFolder where(l.path);
    const files::FileStamp file = files::StampOf(where.Chosen());
    const std::string folder = folders.Of(where.Folder());
    const std::string output = folders.Of(l.outputFolder.empty() ? where.Folder() : l.outputFolder);
    const std::string name = UpperCase(files::StemOf(l.path));
    if (file.exists && !seen.emplace(file.dev, file.ino, folder, name, output).second) continue;
    kept.push_back(std::move(l));
  }
  landscapes = std::move(kept);
}

}  // namespace

Collection CollectLandscapes(const Options& options, files::RealFolders& folders) {
  Collection c;
  const std::string outputFolder = options.outputDir.empty() ? std::string() : folders.Of(options.outputDir);
  for (const std::string& path : options.paths) {
    if (files::IsFolder(path)) {
      Search search{options, outputFolder, &c.landscapes, &c.notes, &c.errors};
      const size_t before = c.landscapes.size();
      if (!search.Folder(path, path, options.recursive) || c.landscapes.size() != before) continue;
      std::string error = errors::ShownName(path) + ": keine Szenarien gefunden";
      if (!options.recursive) {
        std::vector<Landscape> deeper;
        std::vector<std::string> ignored, unread;
        Search{options, outputFolder, &deeper, &ignored, &unread}.Folder(path, path, true);
        error += deeper.empty() ? ", auch nicht in Unterordnern"
                                : "; mit -r würden " + std::to_string(deeper.size()) + " in Unterordnern gefunden";
      }
      c.errors.push_back(error);
    } else if (const int why = files::WhyMissing(path); why != 0) {
      c.errors.push_back(errors::ShownName(path) + ": " + errors::SystemText(why));
    } else {
      c.landscapes.push_back({path, options.outputDir});
    }
  }
  DropRepeated(c.landscapes, folders);
  return c;
}

}  // namespace batch
