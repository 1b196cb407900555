#pragma once
// What the harnesses share: a scratch folder of their own, file helpers, a headless window
// and a check that stops the fuzzer with a message when a property of the program fails.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "scenario/run_log.h"

namespace fuzzing {

// A failed property is a finding: print it and abort, which libFuzzer records as a crash.
#define FUZZ_CHECK(condition, message)                                                    \
  do {                                                                                    \
    if (!(condition)) {                                                                   \
      std::fprintf(stderr, "property failed: %s (%s:%d)\n", message, __FILE__, __LINE__); \
      std::abort();                                                                       \
    }                                                                                     \
  } while (0)

// A folder for this process, removed at exit: in memory (/dev/shm) where there is one,
// since every save syncs its files and a disk would make each run a thousand times slower.
inline const std::string& ScratchFolder() {
  // Kept for the whole run (never destroyed), so the removal at exit can still name it.
  static const std::string* folder = [] {
    std::string parent = "/dev/shm";
    if (::access(parent.c_str(), W_OK) != 0) {
      const char* tmp = std::getenv("TMPDIR");
      parent = tmp && *tmp ? tmp : "/tmp";
    }
    // Lower-case letters and digits only: the program upper-cases paths and finds them
    // again whatever their case, which must not make two scratch folders one.
    std::string path = parent + "/vkfuzz" + std::to_string(::getpid());
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    std::atexit([] { std::filesystem::remove_all(ScratchFolder()); });
    return new std::string(path);
  }();
  return *folder;
}

inline std::string InScratch(const std::string& name) { return ScratchFolder() + "/" + name; }

inline void PutFile(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  FUZZ_CHECK(bool(out), "cannot write the scratch file");
}

inline std::vector<uint8_t> GetFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}


}  // namespace fuzzing
