#pragma once
// A window stand-in for the engine tests: a scripted dialog and counters.

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "files/name_text.h"
#include "scenario/scenario.h"
#include "support/temp_folder.h"

namespace fixture {

struct TestWindow : scenario::ScenarioWindow {
  std::optional<std::string> choice;
  int resizes = 0;
  int messagePumps = 0;
  std::function<void()> onMessages;
  std::vector<std::string> started, written;  // files as the engine named them

  void FileStarted(const std::string& path) override { started.push_back(path); }
  void FileWritten(const std::string& path) override { written.push_back(path); }

  std::optional<std::string> ChooseLandscape() override { return choice; }
  void Relayout() override { ++resizes; }
  void PumpEvents() override {
    ++messagePumps;
    if (onMessages) onMessages();
  }
};

using Folder = test_support::TempFolder;

// Upper-cases a-z as the program does with chosen paths.
inline std::string Shout(std::string s) { return files::AsciiUpperCase(std::move(s)); }

}  // namespace fixture
