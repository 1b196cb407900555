#pragma once
// What a run says: on stdout the files written (or JSON objects), on stderr errors, warnings,
// notes, the progress line (only on a terminal) and the closing summary.

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

#include "batch/convert.h"
#include "batch/options.h"

namespace batch {

class Reporter {
 public:
  Reporter(const Options& options, std::ostream& out, std::ostream& err, bool progress);

  void Note(const std::string& line);   // left out with -q
  void Error(const std::string& line);  // always shown
  void Scenario(const Outcome& outcome);
  // "3/18 <name>": scenarios done of all, the one being worked on.
  void Progress(size_t done, size_t total, const std::string& current);
  // "18 Szenarien: 17 umgewandelt, 1 fehlgeschlagen, 170 Dateien, 812 MB, 4,2 s"
  void Summary(double seconds);

 private:
  void ClearProgress();
  void Path(const std::string& path);
  std::string Json(const Outcome& outcome) const;

  const Options& options_;
  std::ostream& out_;
  std::ostream& err_;
  bool progress_;
  bool progressShown_ = false;
  size_t scenarios_ = 0, failed_ = 0, files_ = 0;
  uint64_t bytes_ = 0;
};

// "Landschaftsart 1 (Bitmap ab 256 Farben), Streifenform 1 (Maske)"
std::string DescribeScenario(int kind, int form);

}  // namespace batch
