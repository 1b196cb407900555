#pragma once
// What a run says: on stdout the files written (or JSON objects), on stderr errors, warnings,
// notes, the progress line (only on a terminal) and the closing summary.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "batch/convert.h"
#include "batch/options.h"
#include "scenario/scenario_codes.h"

namespace batch {

// The width of the terminal that shows the progress line, asked each time the line is drawn
// (the window may change meanwhile); empty: no progress line.
using TerminalWidth = std::function<size_t()>;

class Reporter {
 public:
  Reporter(const Options& options, std::ostream& out, std::ostream& err, TerminalWidth progressWidth);

  void Note(const std::string& line);   // left out with -q
  void Error(const std::string& line);  // always shown
  void Scenario(const Outcome& outcome);
  // "3/18 <name>": scenarios done of all, the one being worked on; cut to the terminal's
  // width by shortening the name in its middle.
  void Progress(size_t done, size_t total, const std::string& current);
  // Says once on stderr that stdout could not be written (a full device, a closed
  // descriptor), at the first flush that failed; true from then on.
  bool CheckOutput();
  // "18 Szenarien: 17 umgewandelt, 1 fehlgeschlagen, 170 Dateien, 812 MB, 4,2 s"
  void Summary(double seconds);

 private:
  void ClearProgress();
  void Record(const std::string& text);  // one path, description or JSON object on stdout
  std::string Json(const Outcome& outcome) const;

  const Options& options_;
  std::ostream& out_;
  std::ostream& err_;
  TerminalWidth progressWidth_;
  bool progressShown_ = false;
  bool outputFailed_ = false;
  size_t scenarios_ = 0, failed_ = 0, files_ = 0;
  uint64_t bytes_ = 0;
};

// "Landschaftsart 1 (Bitmap ab 256 Farben), Streifenform 1 (Maske)"
std::string DescribeScenario(scenario::LandscapeKind kind, scenario::StripForm form);

// The words --json gives: kind "bitmap-16" (at most 16 colours), "bitmap-256" (256 colours
// or more), "jpeg"; form "mask", "keyed".
std::string KindWord(scenario::LandscapeKind kind);
std::string FormWord(scenario::StripForm form);

}  // namespace batch
