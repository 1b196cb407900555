#pragma once
// The files of one run that scenarios may write: a scenario never writes an input of another
// scenario of the run, and two scenarios never write the same file; the later one fails.

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "batch/groups.h"

namespace batch {

class RunClaims {
 public:
  // files[i] and landscapes[i] belong to scenario i. With -o (keepSources) a scenario may
  // not write its own sources either. The folders are the run's, as FilesOf resolved them.
  RunClaims(const std::vector<ScenarioFiles>& files, const std::vector<Landscape>& landscapes,
            files::RealFolders& folders);

  // Scenario i is about to write these outputs into its plan's write folder. Returns why it
  // must not, or an empty text after claiming them for it. An output is an input when it
  // has the input's name (letter case aside) in the same real folder, or when the entry is
  // the input's file itself (device and inode: a hard link, the folder reached another way).
  std::string Claim(size_t i, const std::vector<scenario::PlannedOutput>& outputs);

  // The files of scenario i as the run found them.
  const scenario::ScenarioPlan& Plan(size_t i) const { return plans_[i]; }

 private:
  struct Input {
    size_t scenario;
    std::string path;  // as the scenario's plan names it
  };
  // Why scenario i must not write output (named path), which is this input; empty if it may.
  std::string Refusal(size_t i, const std::string& path, const Input& input) const;

  files::RealFolders& folders_;
  std::vector<std::string> names_;                       // landscape of each scenario
  std::vector<scenario::ScenarioPlan> plans_;
  std::vector<bool> keepSources_;                        // scenario has an output folder
  std::multimap<std::string, size_t> inputs_;            // input key -> scenario
  std::multimap<std::pair<long long, long long>, Input> inputFiles_;  // device and inode -> input
  std::map<std::string, size_t> claimed_;                // output key -> first writer
  std::mutex mutex_;
};

}  // namespace batch
