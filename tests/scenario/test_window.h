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

// A folder of its own for each test, removed afterwards.
class Folder {
 public:
  explicit Folder(const std::string& name)
      : path_(std::filesystem::temp_directory_path() / ("vk-" + name + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~Folder() { std::filesystem::remove_all(path_); }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  const std::filesystem::path& path() const { return path_; }

  void Put(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream(path_ / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  std::vector<uint8_t> Get(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path path_;
};

// Upper-cases a-z as the program does with chosen paths.
inline std::string Shout(std::string s) { return files::AsciiUpperCase(std::move(s)); }

}  // namespace fixture
