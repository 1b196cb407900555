#pragma once
// The window's part in a load and a save when there is no window: the dialog answers with
// a given landscape, layouts and pending events are nothing to do, and each written file
// can be reported.

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "scenario/scenario.h"

namespace scenario {

class HeadlessWindow : public ScenarioWindow {
 public:
  explicit HeadlessWindow(std::string landscape, std::function<void(const std::string&)> written = {})
      : landscape_(std::move(landscape)), written_(std::move(written)) {}
  std::optional<std::string> ChooseLandscape() override { return landscape_; }
  void Relayout() override {}
  void PumpEvents() override {}
  void FileWritten(const std::string& path) override {
    if (written_) written_(path);
  }

 private:
  std::string landscape_;
  std::function<void(const std::string&)> written_;
};

}  // namespace scenario
