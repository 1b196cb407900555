#pragma once
// Command line of the batch converter. Every option is described once, in kOptionTable:
// the parser, --help and the checks of the manual page, the README and the shell completion
// all read that table.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace batch {

struct Options {
  bool dryRun = false;     // --dry-run: say what would be written, write nothing
  bool recursive = false;  // -r: search folders given and their subfolders
  int jobs = 0;            // -j N: scenarios converted at once; 0: see DefaultJobs()
  bool noClobber = false;  // -n: never replace an existing file
  std::string outputDir;   // -o DIR: write the outputs there instead of beside the sources
  bool quiet = false;      // -q: on stderr only errors
  bool verbose = false;    // -v: per scenario landscape kind, strip form and time
  bool json = false;       // --json: one JSON object per scenario on stdout
  bool null = false;       // -0: output paths (and --list lines) end in NUL, not newline
  bool strict = false;     // --strict: a damaged-input warning fails the scenario
  bool list = false;       // --list: print the independent groups of scenarios, convert nothing
  std::optional<uint64_t> maxMemory;  // --max-memory SIZE: the picture memory budget
  bool help = false;       // --help
  bool version = false;    // --version
  std::vector<std::string> paths;  // landscapes, or folders to search for them
};

struct OptionSpec {
  const char* shortName;  // "-r", or "" when there is none
  const char* longName;   // "--recursive"
  const char* value;      // the value's placeholder ("N", "DIR"), or "" for a switch
  const char* help;       // one line of --help
};
extern const std::span<const OptionSpec> kOptionTable;

// The options, or nothing with a reason in `error` for a usage error.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);

// "256M" -> 268435456: bytes, or with a K, M or G suffix (powers of 1024); nothing when
// the text is no such size, is 0 or does not fit.
std::optional<uint64_t> ParseSize(const std::string& text);

// The number of workers without -j: the processors this process may run on (its CPU
// affinity). The memory budget still bounds how many scenarios are held at once.
int DefaultJobs();

// The text of --help: every line fits an 80-column terminal.
std::string Usage();

}  // namespace batch
