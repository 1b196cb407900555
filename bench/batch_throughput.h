#pragma once
// The batch command over several large scenarios at -j 1 and -j 2, beside its floors: bare
// libjpeg decoding of the landscapes plus plain writes of the same output files, divided by
// the number of cores for -j 2, and the plain writes alone (what the disk takes). Written
// to a memory file system, the runs show how the work scales with the processors.

#include <string>
#include <vector>

#include "ratio_table.h"

namespace bench {

inline constexpr int kBatchScenarios = 4;

// Starts the small process that starts the batch program (before the inputs are built, so
// that it is small). StopBatchSpawner ends it.
void StartBatchSpawner();
void StopBatchSpawner();

// Builds kBatchScenarios copies of the mask scenario (landscape and nine strips) below
// folder, runs the batch program once over them and registers its runs at -j 1 and -j 2
// (outputs on the disk, and on a memory file system where there is one) and the floors.
void RegisterBatch(const std::string& folder, const std::string& maskLandscape);
// Removes what the runs wrote outside folder.
void RemoveBatchOutputs();

// The ratio rows (times, system against user time, page faults) and the memory row.
std::vector<RatioRow> BatchRatios(const RepetitionCollector& times);
std::vector<MemoryRow> BatchMemory();

}  // namespace bench
