#include "peak_memory.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "errors/errors.h"
#include "scenario/engine.h"
#include "scenario/run_log.h"

namespace bench {

long PeakResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

bool ResetPeakResident() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";  // 5: reset the peak resident set to the present one
  clear.flush();
  return bool(clear);
}

int RunPeakSave(const std::string& landscape) {
  try {
    scenario::RunLog progress;
    scenario::Scenario s;
    scenario::Load(s, progress, scenario::MakePlan(landscape));
    const long load = PeakResidentKiB();
    const bool separated = ResetPeakResident();
    scenario::Save(s, progress);
    std::printf("%ld %ld %d\n", load, PeakResidentKiB(), separated ? 1 : 0);
    return 0;
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}

SavePeak MeasureSavePeak(const std::string& landscape) {
  SavePeak peak;
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return peak;
  self[n] = '\0';
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return peak;
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipeFds[1], 1);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    ::execl(self, self, kPeakSaveSwitch, landscape.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  std::string out;
  char buffer[256];
  ssize_t got;
  while ((got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) out.append(buffer, size_t(got));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (child < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return peak;
  std::istringstream in(out);
  int separated = 0;
  in >> peak.loadKiB >> peak.saveKiB >> separated;
  peak.separated = separated != 0;
  return peak;
}

}  // namespace bench
