#pragma once
// --list: the scenarios of a run in independent groups, one line each, for a job runner
// that spreads the lines over processes or machines.

#include <ostream>
#include <string>
#include <vector>

#include "batch/collect.h"

namespace batch {

// One line per group: the landscapes as shell words, preceded by "-o DIR" when the group's
// outputs go to an output folder and by "--" when a name starts with "-", so that a line
// given back to the command as its arguments converts that group as the whole run would.
// Lines end in NUL instead of newline when `null`. Returns the groups that cannot be given
// as one line (outputs in two output folders), one message each.
std::vector<std::string> PrintGroups(const std::vector<Landscape>& landscapes,
                                     const std::vector<std::vector<size_t>>& groups, bool null, std::ostream& out);

}  // namespace batch
