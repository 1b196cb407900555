#pragma once
// Collects the time of every repetition of every benchmark while the console report runs,
// and prints the table of medians against their floors at the end.

#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench {

// A console report that also keeps, per benchmark, the seconds per iteration of every
// repetition, or the median the library computed when only aggregates are reported.
class RepetitionCollector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;
  // Median seconds per iteration over the repetitions of a benchmark; negative when none ran.
  double MedianSeconds(const std::string& name) const;

 private:
  std::map<std::string, std::vector<double>> seconds_;
  std::map<std::string, double> reportedMedian_;
};

struct RatioRow {
  std::string what;
  double medianMs = -1;
  double floorMs = -1;
  double limit = 0;  // 0: no limit, the row is shown for what it tells
  bool measured() const { return medianMs > 0 && floorMs > 0; }
  double ratio() const { return medianMs / floorMs; }
  bool limited() const { return limit > 0; }
  bool ok() const { return measured() && (!limited() || ratio() <= limit); }
};

struct MemoryRow {
  std::string what;
  double peakMiB = -1;
  double limitMiB = 0;
  std::string note;
  bool ok() const { return peakMiB > 0 && peakMiB < limitMiB; }
};

// Prints "what | median ms | floor ms | ratio | limit | ok", then the memory rows.
void PrintTable(const std::vector<RatioRow>& ratios, const std::vector<MemoryRow>& memory);

}  // namespace bench
