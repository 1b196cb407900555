#pragma once
// The window's part in a load and a save, without a window: the landscape is given.

#include <optional>
#include <string>

#include "scenario/scenario.h"

namespace bench {

class HeadlessWindow : public scenario::ScenarioWindow {
 public:
  explicit HeadlessWindow(std::string landscape) : landscape_(std::move(landscape)) {}
  std::optional<std::string> ChooseLandscape() override { return landscape_; }
  void FormResize() override {}
  void ProcessMessages() override {}

 private:
  std::string landscape_;
};

}  // namespace bench
