#include "batch/collect.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "errors/errors.h"
#include "errors/shown_name.h"
#include "files/chosen_folder.h"
#include "files/files.h"
#include "files/name_text.h"
#include "scenario/engine.h"
#include "scenario/names.h"

namespace batch {
namespace {

namespace fs = std::filesystem;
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
  fs::path outputFolder;           // canonical, or empty
  std::vector<Landscape>* found;
  std::vector<std::string>* notes;
  std::vector<std::string>* unreadable;  // folders that could not be read, each by name and why

  bool IsOutputFolder(const fs::path& folder) const {
    std::error_code ec;
    return !outputFolder.empty() && fs::equivalent(folder, outputFolder, ec);
  }

  // False when the folder could not be read (access denied, a path too long, a folder gone
  // meanwhile): said on the errors by name, and the rest of the search goes on.
  bool Folder(const fs::path& folder, const fs::path& given, bool recursive) {
    std::vector<fs::directory_entry> entries;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
    // A folder that may be read but not searched lists its names, yet none of them can be
    // opened: said once for the folder instead of once for each of its scenarios.
    struct stat st;
    if (!ec && !entries.empty() && ::lstat(entries.front().path().c_str(), &st) != 0 && errno == EACCES)
      ec = std::error_code(EACCES, std::generic_category());
    if (ec) {
      unreadable->push_back(errors::ShownName(folder.string()) + ": " + errors::SystemText(ec.value()));
      return false;
    }
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.path() < b.path(); });

    std::set<std::string> regularFiles;  // upper-cased names
    for (const auto& e : entries)
      if (e.is_regular_file(ec)) regularFiles.insert(UpperCase(e.path().filename().string()));

    std::vector<fs::path> candidates;
    for (const auto& e : entries) {
      const std::string upper = UpperCase(e.path().filename().string());
      if (!e.is_regular_file(ec) || !scenario::IsLandscapeName(upper)) continue;
      const std::string stem = upper.substr(0, upper.size() - files::ExtractFileExt(upper).size());
      if (regularFiles.count(scenario::StripName(stem, 1, true))) candidates.push_back(e.path());
    }

    // Which candidates could write which landscape name, from strips of which form.
    std::map<std::string, std::vector<std::pair<size_t, scenario::StripForm>>> writers;
    for (size_t i = 0; i < candidates.size(); ++i)
      for (const PossibleOutput& out : PossibleLandscapeOutputs(UpperCase(candidates[i].filename().string())))
        writers[out.name].emplace_back(i, out.writerForm);
    // Strip forms, read only where a name could be an earlier output.
    std::map<size_t, std::optional<scenario::StripForm>> forms;
    const auto formOf = [&](size_t i) -> const std::optional<scenario::StripForm>& {
      if (!forms.count(i)) forms[i] = scenario::StripFormOf(candidates[i].string());
      return forms[i];
    };
    for (size_t i = 0; i < candidates.size(); ++i) {
      const fs::path& c = candidates[i];
      // A landscape another one writes is that one's earlier output when its strips are in the
      // form that one's save gives (and so the opposite of that one's own). In the same form
      // as the writer's, it is a scenario of its own, whose files the run's claims protect.
      // Where a form cannot be read, it counts as an earlier output.
      const fs::path* writer = nullptr;
      if (const auto it = writers.find(UpperCase(c.filename().string())); it != writers.end())
        for (const auto& [w, writerForm] : it->second) {
          if (w == i) continue;
          const auto& cForm = formOf(i);
          const auto& wForm = formOf(w);
          if (!cForm || !wForm || (*wForm == writerForm && *cForm != writerForm)) {
            writer = &candidates[w];
            break;
          }
        }
      if (writer) {
        notes->push_back(errors::ShownName(c.string()) + ": übersprungen, " + errors::ShownName(writer->filename().string()) +
                         " in diesem Ordner kann diese Datei schreiben");
        continue;
      }
      Landscape l{c.string(), {}};
      if (!options.outputDir.empty()) {
        const fs::path below = fs::relative(folder, given, ec);
        l.outputFolder = (below.empty() || below == "." ? fs::path(options.outputDir)
                                                         : fs::path(options.outputDir) / below)
                             .string();
      }
      found->push_back(std::move(l));
    }

    if (!recursive) return true;
    for (const auto& e : entries)
      if (!e.is_symlink(ec) && e.is_directory(ec) && !IsOutputFolder(e.path())) Folder(e.path(), given, true);
    return true;
  }
};

// 0 when an entry of that name exists (in any letter case), else the reason it cannot be
// found: a denied access or a path too long is said as such, not as a missing file.
int WhyMissing(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0) return 0;
  if (errno != ENOENT) return errno;
  const std::string resolved = files::Resolve(path);
  return resolved != path && ::lstat(resolved.c_str(), &st) == 0 ? 0 : ENOENT;
}

// One scenario named more than once (the same path spelt two ways, a folder and a file in
// it) is converted once, where it is first named: the same landscape file (device and inode),
// under the same name, in the same real folder, with its outputs going to the same folder.
// Hard links of a landscape under other names or in other folders are scenarios of their own.
void DropRepeated(std::vector<Landscape>& landscapes) {
  std::set<std::tuple<long long, long long, std::string, std::string, std::string>> seen;
  std::vector<Landscape> kept;
  for (Landscape& l : landscapes) {
    const files::ChosenFolder where(l.path);
    const files::FileStamp file = files::StampOf(where.Chosen());
    std::error_code ec;
    const std::string folder = fs::weakly_canonical(where.Folder(), ec).string();
    const std::string output = fs::weakly_canonical(l.outputFolder.empty() ? where.Folder() : l.outputFolder, ec).string();
    const std::string name = UpperCase(fs::path(l.path).stem().string());
    if (file.exists && !seen.emplace(file.dev, file.ino, folder, name, output).second) continue;
    kept.push_back(std::move(l));
  }
  landscapes = std::move(kept);
}

}  // namespace

Collection CollectLandscapes(const Options& options) {
  Collection c;
  fs::path outputFolder;
  std::error_code ec;
  if (!options.outputDir.empty()) outputFolder = fs::weakly_canonical(options.outputDir, ec);
  for (const std::string& path : options.paths) {
    if (fs::is_directory(path, ec)) {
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
    } else if (const int why = WhyMissing(path); why != 0) {
      c.errors.push_back(errors::ShownName(path) + ": " + errors::SystemText(why));
    } else {
      c.landscapes.push_back({path, options.outputDir});
    }
  }
  DropRepeated(c.landscapes);
  return c;
}

}  // namespace batch
