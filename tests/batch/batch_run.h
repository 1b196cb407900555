#pragma once
// Runs the batch program under a time limit (in a shell; on Windows as a child with exactly the
// arguments given) and builds scenario folders for it.

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "files/name_text.h"
#include "scenario/run_fixture.h"
#include "scenario/scenario_files.h"
#include "support/jpeg_fixture.h"
#ifdef _WIN32
#include "support/child_process.h"
#endif

namespace batch_test {

using fixture::Folder;
namespace fs = std::filesystem;

struct Result {
  int status = -1;
  std::string out, err;
};

inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// A path or message written with "/" as the program writes it on this system (on Windows "\\").
inline std::string Native(std::string text) {
  std::replace(text.begin(), text.end(), '/', files::kPathSeparator);
  return text;
}

inline std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

#ifdef _WIN32
// Runs the batch program beside the test program with exactly these arguments, killed after two
// minutes so that a hang fails the test.
inline Result RunBatch(const Folder&, const std::vector<std::string>& args) {
  const child_process::Result r =
      child_process::Run(child_process::CommandLine(child_process::Beside(L"szenkonv-batch.exe"), args));
  return {r.status, r.out, r.err};
}
#else
inline const std::string& Program() {
  static const std::string program = Quote(BATCH_PROGRAM);
  return program;
}

// Runs a shell command line (in which $BATCH names the program) in its own process group,
// killed after two minutes so that a hang fails the test; collects status and output.
inline Result Shell(const Folder& dir, const std::string& commandLine) {
  const std::string out = dir.path().string() + ".out", err = dir.path().string() + ".err";
  const std::string command = "BATCH=" + Program() + " timeout -k 5 120 sh -c " + Quote(commandLine) + " >" +
                              Quote(out) + " 2>" + Quote(err) + " </dev/null";
  Result r;
  const int raw = std::system(command.c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = Slurp(out);
  r.err = Slurp(err);
  fs::remove(out);
  fs::remove(err);
  return r;
}

// Runs the batch program with exactly these arguments.
inline Result RunBatch(const Folder& dir, const std::vector<std::string>& args) {
  std::string line = "exec \"$BATCH\"";
  for (const std::string& a : args) {
    line += ' ';
    line += Quote(a);
  }
  return Shell(dir, line);
}
#endif

inline TColor Land(int x, int y) { return RGB(uint8_t(5 * x), uint8_t(3 * y), 0x22); }

// A w x h JPEG landscape of the colours above.
inline std::vector<uint8_t> Jpeg(int w, int h) {
  std::vector<uint8_t> rgb;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) rgb.insert(rgb.end(), {RedOf(Land(x, y)), GreenOf(Land(x, y)), BlueOf(Land(x, y))});
  return jpeg_fixture::EncodeRgb(w, h, rgb);
}

// A scenario NAME.bmp (30 x 20, 24 bits) with mask strips 1 and 3; `seed` varies the strips.
inline void PutScenario(const fs::path& folder, const std::string& name, int seed = 0) {
  fs::create_directories(folder);
  auto put = [&](const std::string& file, const std::vector<uint8_t>& bytes) {
    std::ofstream(folder / file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  };
  put(name + ".bmp", fixture::Bmp24(30, 20, Land));
  const fixture::Strip strip{14, 6, clBlack, {0, 0, 0, 2},
                             [seed](int x, int y) { return (x + y + seed) % 3 ? clWhite : clBlack; }};
  put(name + ".qx1", fixture::MaskStrip1(strip));
  put(name + ".qx3", fixture::MaskStrip1(strip));
}

// Every regular file below a folder, by its path relative to the folder, with its bytes.
inline std::map<std::string, std::string> Tree(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files[fs::relative(e.path(), root).string()] = Slurp(e.path());
  return files;
}

inline std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : text) {
    if (c == separator) {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

}  // namespace batch_test
