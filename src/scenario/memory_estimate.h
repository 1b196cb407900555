#pragma once
// How much picture memory a scenario will need, known before it is loaded.

#include <cstdint>
#include <string>

#include "scenario/plan.h"

namespace scenario {

// The picture memory (as charged to the memory budget) that loading the scenario of this
// landscape and saving it need at most at any one time, judged from the headers of its
// files alone: the landscape, strip 1 and the strips 1 to 9 that exist beside it. It covers
// both strip forms, since the form is a pixel of strip 1, not a header. A file that cannot
// be opened or whose headers are bad adds nothing and raises nothing: the load then fails
// on it with its own message. Other failures (out of memory) pass on.
// Reads the headers the plan does not know yet.
uint64_t EstimateScenarioMemory(ScenarioPlan& plan);
uint64_t EstimateScenarioMemory(const std::string& landscapePath);

}  // namespace scenario
