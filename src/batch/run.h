#pragma once
// The batch converter: each scenario loaded and saved as the window does it.

#include <ostream>

#include "batch/options.h"
#include "batch/report.h"

namespace batch {

// Runs the whole command; returns the exit status: 0 when every scenario was converted,
// 1 when one failed, a path gave nothing to do, a folder could not be searched or stdout
// could not be written. `progressWidth`: stderr is a terminal of that width that can show
// the progress line; empty: no progress line.
int Run(const Options& options, std::ostream& out, std::ostream& err, TerminalWidth progressWidth = {});

}  // namespace batch
