#pragma once
// The batch converter: each scenario loaded and saved as the window does it.

#include <ostream>

#include "batch/options.h"

namespace batch {

// Runs the whole command; returns the exit status: 0 when every scenario was converted,
// 1 when one failed or a path gave nothing to do. `progress`: stderr is a terminal, so a
// progress line is shown.
int Run(const Options& options, std::ostream& out, std::ostream& err, bool progress = false);

}  // namespace batch
