#include "batch/claims.h"

#include "errors/shown_name.h"
#include "files/files.h"
#include "files/path_text.h"

namespace batch {

using errors::ShownName;

RunClaims::RunClaims(const std::vector<ScenarioFiles>& files, const std::vector<Landscape>& landscapes,
                     files::RealFolders& folders)
    : folders_(folders) {
  for (size_t i = 0; i < files.size(); ++i) {
    names_.push_back(landscapes[i].path);
    plans_.push_back(files[i].plan);
    const scenario::ScenarioPlan& plan = files[i].plan;
    keepSources_.push_back(!plan.outputFolder.empty());
    for (const std::string& key : files[i].inputs) inputs_.emplace(key, i);
    std::vector<const scenario::PlannedInput*> read{&plan.landscape};
    for (int n = 1; n <= 9; ++n)
      if (plan.HasStrip(n)) read.push_back(&plan.strips[n]);
    for (const scenario::PlannedInput* input : read)
      if (input->stamp.exists) inputFiles_.emplace(std::pair(input->stamp.dev, input->stamp.ino), Input{i, input->path});
  }
}

std::string RunClaims::Refusal(size_t i, const std::string& path, const Input& input) const {
  // Told by name and folder, the output is the input's own name; told by device and inode,
  // the input's file under another name or through another path.
  const std::string same = path == input.path ? "" : ", dieselbe Datei wie " + ShownName(input.path);
  if (input.scenario != i)
    return "würde " + ShownName(path) + " schreiben" + same + ", eine Eingabe des Szenarios " +
           ShownName(names_[input.scenario]);
  if (keepSources_[i]) return "würde seine eigene Quelle " + ShownName(path) + " schreiben" + same;
  return {};
}

std::string RunClaims::Claim(size_t i, const std::vector<scenario::PlannedOutput>& outputs) {
  std::vector<std::string> keys;
  for (const scenario::PlannedOutput& out : outputs)
    keys.push_back(FileKey(folders_, plans_[i].WriteFolder(), files::FileNameOf(out.path)));
  std::lock_guard lock(mutex_);
  for (size_t k = 0; k < outputs.size(); ++k) {
    const std::string& path = outputs[k].path;
    const auto [first, last] = inputs_.equal_range(keys[k]);
    for (auto it = first; it != last; ++it)
      if (std::string why = Refusal(i, path, Input{it->second, path}); !why.empty()) return why;
    if (outputs[k].entryExists) {
      const files::FileStamp entry = files::EntryStampOf(path);
      const auto [same, end] = inputFiles_.equal_range({entry.dev, entry.ino});
      for (auto it = same; entry.exists && it != end; ++it)
        if (std::string why = Refusal(i, path, it->second); !why.empty()) return why;
    }
    if (const auto it = claimed_.find(keys[k]); it != claimed_.end() && it->second != i)
      return ShownName(path) + " schreibt schon das Szenario " + ShownName(names_[it->second]);
  }
  for (const std::string& key : keys) claimed_.emplace(key, i);
  return {};
}

}  // namespace batch
