#include "batch/claims.h"

#include "errors/shown_name.h"

namespace batch {

RunClaims::RunClaims(const std::vector<ScenarioFiles>& files, const std::vector<Landscape>& landscapes) {
  for (size_t i = 0; i < files.size(); ++i) {
    names_.push_back(landscapes[i].path);
    plans_.push_back(files[i].plan);
    keepSources_.push_back(!landscapes[i].outputFolder.empty());
    for (const std::string& key : files[i].inputs) inputs_.emplace(key, i);
  }
}

std::string RunClaims::Claim(size_t i, const std::vector<std::string>& keys, const std::vector<std::string>& paths) {
  std::lock_guard lock(mutex_);
  for (size_t k = 0; k < keys.size(); ++k) {
    const auto [first, last] = inputs_.equal_range(keys[k]);
    for (auto it = first; it != last; ++it) {
      if (it->second != i)
        return "würde " + errors::ShownName(paths[k]) + " schreiben, eine Eingabe des Szenarios " + errors::ShownName(names_[it->second]);
      if (keepSources_[i]) return "würde seine eigene Quelle " + errors::ShownName(paths[k]) + " schreiben";
    }
    if (const auto it = claimed_.find(keys[k]); it != claimed_.end() && it->second != i)
      return errors::ShownName(paths[k]) + " schreibt schon das Szenario " + errors::ShownName(names_[it->second]);
  }
  for (const std::string& key : keys) claimed_.emplace(key, i);
  return {};
}

}  // namespace batch
