#pragma once
// Peak resident memory of a whole load and save, measured by the process that does them.

#include <string>

namespace bench {

// The process's peak resident set so far (VmHWM of /proc/self/status), in KiB; -1 unknown.
long PeakResidentKiB();

// Starts the peak over from the present resident set; false when the kernel refuses.
bool ResetPeakResident();

struct SavePeak {
  long loadKiB = -1;     // peak of the process up to the end of the load
  long saveKiB = -1;     // peak during the save alone (the loaded scenario included)
  bool separated = false;  // the peak could be reset between load and save
};

// The command-line switch under which the benchmark program measures one save.
inline constexpr const char* kPeakSaveSwitch = "--vk-peak-save";

// Starts this program again in a fresh process that loads the scenario of landscape, saves
// it and reports both peaks. A fresh process holds nothing of the benchmarks, so its
// resident set is the save's own (plus the program's code).
SavePeak MeasureSavePeak(const std::string& landscape);

// The fresh process's side: load, save, print "<load KiB> <save KiB> <separated>".
int RunPeakSave(const std::string& landscape);

}  // namespace bench
