#pragma once
// A run's progress kept as a record: every file started and written, in order, and the
// steps between strips. It stands in for the window wherever there is none (the batch
// command, the benchmarks, the fuzzers, the tests); the hooks let a caller act at a step.

#include <functional>
#include <string>
#include <vector>

#include "scenario/scenario.h"

namespace scenario {

class RunLog : public Progress {
 public:
  std::vector<std::string> started;  // as the engine named them, repeats included
  std::vector<std::string> written;
  int stripSteps = 0;
  std::function<void()> onStripStep;
  std::function<void(const std::string&)> onWritten;

  void FileStarted(const std::string& path) override { started.push_back(path); }
  void FileWritten(const std::string& path) override {
    written.push_back(path);
    if (onWritten) onWritten(path);
  }
  void BetweenStrips() override {
    ++stripSteps;
    if (onStripStep) onStripStep();
  }
};

}  // namespace scenario
