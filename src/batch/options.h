#pragma once
// Command line of the batch converter.

#include <optional>
#include <string>
#include <vector>

namespace batch {

struct Options {
  bool dryRun = false;    // --dry-run: say what would be written, write nothing
  bool recursive = false;  // -r: search folders given and their subfolders
  int jobs = 1;           // -j N: scenarios converted at once
  bool help = false;      // --help
  std::vector<std::string> paths;  // landscapes, or folders to search for them
};

// The options, or nothing with a reason in `error` for a usage error.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);

extern const char* const kUsage;

}  // namespace batch
