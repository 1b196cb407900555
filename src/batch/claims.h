#pragma once
// The files of one run that scenarios may write: a scenario never writes an input of another
// scenario of the run, and two scenarios never write the same file; the later one fails.

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "batch/groups.h"

namespace batch {

class RunClaims {
 public:
  // files[i] and landscapes[i] belong to scenario i. With -o (keepSources) a scenario may
  // not write its own sources either.
  RunClaims(const std::vector<ScenarioFiles>& files, const std::vector<Landscape>& landscapes);

  // Scenario i is about to write these output keys (with their paths for messages). Returns
  // why it must not, or an empty text after claiming them for it.
  std::string Claim(size_t i, const std::vector<std::string>& keys, const std::vector<std::string>& paths);

  // The files of scenario i as the run found them.
  const scenario::ScenarioPlan& Plan(size_t i) const { return plans_[i]; }

 private:
  std::vector<std::string> names_;                       // landscape of each scenario
  std::vector<scenario::ScenarioPlan> plans_;
  std::vector<bool> keepSources_;                        // scenario has an output folder
  std::multimap<std::string, size_t> inputs_;            // input key -> scenario
  std::map<std::string, size_t> claimed_;                // output key -> first writer
  std::mutex mutex_;
};

}  // namespace batch
