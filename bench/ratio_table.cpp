#include "ratio_table.h"

#include <algorithm>
#include <cstdio>

namespace bench {

void RepetitionCollector::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    if (run.error_occurred || run.iterations == 0) continue;
    const std::string& name = run.run_name.function_name;
    if (run.run_type == Run::RT_Iteration)
      seconds_[name].push_back(run.real_accumulated_time / double(run.iterations));
    else if (run.aggregate_name == "median")
      reportedMedian_[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
  }
  ConsoleReporter::ReportRuns(runs);
}

double RepetitionCollector::MedianSeconds(const std::string& name) const {
  const auto it = seconds_.find(name);
  if (it == seconds_.end() || it->second.empty()) {
    const auto reported = reportedMedian_.find(name);
    return reported == reportedMedian_.end() ? -1 : reported->second;
  }
  std::vector<double> v = it->second;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void PrintTable(const std::vector<RatioRow>& ratios, const std::vector<MemoryRow>& memory) {
  size_t width = 4;
  for (const RatioRow& r : ratios) width = std::max(width, r.what.size());
  for (const MemoryRow& m : memory) width = std::max(width, m.what.size());
  const int w = int(width);

  std::printf("\n%-*s | median ms | floor ms | ratio | limit | ok\n", w, "what");
  std::printf("%s\n", std::string(width + 47, '-').c_str());
  for (const RatioRow& r : ratios) {
    char limit[16] = "    -";
    if (r.limited()) std::snprintf(limit, sizeof limit, "%5.2f", r.limit);
    if (!r.measured()) {
      std::printf("%-*s |         - |        - |     - | %s | not run\n", w, r.what.c_str(), limit);
      continue;
    }
    std::printf("%-*s | %9.3f | %8.3f | %5.2f | %s | %s\n", w, r.what.c_str(), r.medianMs, r.floorMs, r.ratio(), limit,
                !r.limited() ? "-" : r.ok() ? "yes" : "NO");
  }
  if (memory.empty()) return;
  std::printf("\n%-*s | peak MiB | limit MiB | ok\n", w, "memory");
  std::printf("%s\n", std::string(width + 30, '-').c_str());
  for (const MemoryRow& m : memory) {
    if (m.peakMiB <= 0) {
      std::printf("%-*s |        - | %9.1f | not measured\n", w, m.what.c_str(), m.limitMiB);
      continue;
    }
    std::printf("%-*s | %8.1f | %9.1f | %s%s\n", w, m.what.c_str(), m.peakMiB, m.limitMiB, m.ok() ? "yes" : "NO",
                m.note.c_str());
  }
}

}  // namespace bench
