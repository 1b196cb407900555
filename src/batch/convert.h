#pragma once
// One scenario of a run: loaded and saved as the window does it, with the run's checks.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "batch/claims.h"
#include "batch/collect.h"
#include "scenario/scenario_codes.h"

namespace batch {

struct OutputFile {
  std::string path;
  std::optional<uint64_t> size;  // nothing on a dry run
};

struct Outcome {
  std::string landscape;
  std::optional<scenario::LandscapeKind> kind;  // both known once the load has completed
  std::optional<scenario::StripForm> form;
  std::vector<OutputFile> outputs;   // written (or planned, on a dry run), in order
  std::vector<std::string> warnings; // "<file>: Warnung: <text>"
  std::string error;                 // "<file>: <message>"; empty when converted
  double seconds = 0;
  bool ok() const { return error.empty(); }
};

struct ConvertSettings {
  bool dryRun = false;
  bool noClobber = false;
  bool strict = false;
  RunClaims* claims = nullptr;  // the run's claims, or none
};

// Never raises: every failure, whatever its kind, becomes the outcome's error.
Outcome ConvertScenario(const Landscape& landscape, size_t index, const ConvertSettings& settings);

}  // namespace batch
