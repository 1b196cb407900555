#include "batch_throughput.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>

#include <benchmark/benchmark.h>

#include "files/files.h"
#include "floors.h"
#include "synthetic_scenario.h"

namespace bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Outputs {
  std::string name;
  std::vector<uint8_t> bytes;
};

struct BatchSetup {
  fs::path in, out, floor;
  fs::path memoryOut;  // on a memory file system; empty where there is none
  std::vector<std::string> landscapes;
  std::vector<Outputs> outputs;  // what a run writes, for the floor
};

// What one run of the batch program cost, from the kernel's account of the child.
struct ChildCost {
  double wall = 0, user = 0, system = 0;
  long minorFaults = 0, peakKiB = 0;
};

BatchSetup g_setup;
std::map<std::string, std::vector<ChildCost>> g_costs;  // by benchmark

double Seconds(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; }

// Runs the batch program as a user would, in its own process, and waits for it (at most 10
// minutes; then the alarm ends it and the benchmark fails). Called in the spawner.
ChildCost SpawnBatch(const std::string& in, const std::string& out, int jobs) {
  const std::string j = std::to_string(jobs);
  ChildCost c;
  c.wall = -1;
  const auto t0 = Clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) return c;
  if (pid == 0) {
    ::alarm(600);
    execl(BATCH_PROGRAM, BATCH_PROGRAM, "-q", "-j", j.c_str(), "-o", out.c_str(), in.c_str(), nullptr);
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return c;
  c.wall = std::chrono::duration<double>(Clock::now() - t0).count();
  c.user = Seconds(usage.ru_utime);
  c.system = Seconds(usage.ru_stime);
  c.minorFaults = usage.ru_minflt;
  c.peakKiB = usage.ru_maxrss;
  return c;
}

// The batch program is started by a small helper process forked before the inputs were
// built: a child forked from the benchmark itself would count the benchmark's own memory in
// its peak (the kernel keeps the peak of the process image it replaced).
struct Spawner {
  pid_t pid = -1;
  int request = -1, reply = -1;
} g_spawner;

bool ReadAll(int fd, void* data, size_t size) {
  auto* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = ::read(fd, p, size);
    if (n <= 0) return false;
    p += n, size -= size_t(n);
  }
  return true;
}

bool WriteAll(int fd, const void* data, size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n <= 0) return false;
    p += n, size -= size_t(n);
  }
  return true;
}

bool ReadText(int fd, std::string& text) {
  uint32_t size = 0;
  if (!ReadAll(fd, &size, sizeof size) || size > 4096) return false;
  text.resize(size);
  return ReadAll(fd, text.data(), size);
}

bool WriteText(int fd, const std::string& text) {
  const uint32_t size = uint32_t(text.size());
  return WriteAll(fd, &size, sizeof size) && WriteAll(fd, text.data(), size);
}

ChildCost RunBatch(int jobs, const fs::path& out) {
  if (g_spawner.pid < 0) throw std::runtime_error("the batch spawner is not running");
  const int j = jobs;
  ChildCost c;
  if (!WriteAll(g_spawner.request, &j, sizeof j) || !WriteText(g_spawner.request, g_setup.in.string()) ||
      !WriteText(g_spawner.request, out.string()) || !ReadAll(g_spawner.reply, &c, sizeof c) || c.wall < 0)
    throw std::runtime_error("the batch program failed");
  return c;
}

// A folder for outputs on a memory file system, where writing costs no disk time; empty
// where the machine has none to offer.
fs::path MemoryFolder() {
  struct statfs info{};
  constexpr long kTmpfsMagic = 0x01021994;
  if (::statfs("/dev/shm", &info) != 0 || long(info.f_type) != kTmpfsMagic) return {};
  std::string pattern = "/dev/shm/vk-bench-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

template <class Work>
void RegisterTimed(const std::string& name, Work work) {
  benchmark::RegisterBenchmark(name.c_str(),
                               [name, work](benchmark::State& state) {
                                 for (auto _ : state) state.SetIterationTime(work(name));
                               })
      ->UseManualTime()
      ->Iterations(1)
      ->Repetitions(5)
      ->Unit(benchmark::kMillisecond);
}

// Registers name: runs of the batch program at -j jobs writing into out.
void RegisterRuns(const std::string& name, int jobs, const fs::path& out) {
  RegisterTimed(name, [jobs, out](const std::string& name) {
    const ChildCost c = RunBatch(jobs, out);
    g_costs[name].push_back(c);
    return c.wall;
  });
}

// Writes every output of a run as new files, plainly, each made durable.
void WriteOutputsPlainly() {
  for (const Outputs& o : g_setup.outputs) {
    const std::string path = (g_setup.floor / o.name).string();
    ::unlink(path.c_str());
    PlainWrite(path, o.bytes.data(), o.bytes.size());
  }
}

double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

template <class Field>
double MedianOf(const std::string& name, Field field) {
  std::vector<double> v;
  for (const ChildCost& c : g_costs[name]) v.push_back(double(field(c)));
  return Median(v);
}

// The pictures one scenario holds at once at the most: the decoded landscape, and per strip
// the strip as read (4 bits) and as converted (24 bits). Rows are padded to 4 bytes.
double PicturePagesPerScenario() {
  auto bytes = [](int w, int h, int bits) { return double((size_t(w) * size_t(bits) + 31) / 32 * 4) * h; };
  const double total = bytes(kLandscapeWidth, kLandscapeHeight, 24) +
                       kStripCount * (bytes(kLandscapeWidth, kStripHeight, 4) + bytes(kLandscapeWidth, kStripHeight, 24));
  return total / double(::sysconf(_SC_PAGESIZE));
}

}  // namespace

void StartBatchSpawner() {
  int request[2], reply[2];
  if (::pipe2(request, O_CLOEXEC) != 0 || ::pipe2(reply, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the benchmark
    if (::getppid() != parent) ::_exit(0);
    ::close(request[1]);
    ::close(reply[0]);
    int jobs;
    std::string in, out;
    while (ReadAll(request[0], &jobs, sizeof jobs) && ReadText(request[0], in) && ReadText(request[0], out)) {
      const ChildCost c = SpawnBatch(in, out, jobs);
      if (!WriteAll(reply[1], &c, sizeof c)) break;
    }
    ::_exit(0);
  }
  ::close(request[0]);
  ::close(reply[1]);
  g_spawner = {pid, request[1], reply[0]};
}

void StopBatchSpawner() {
  if (g_spawner.pid < 0) return;
  ::close(g_spawner.request);  // the spawner ends when its requests end
  ::close(g_spawner.reply);
  ::waitpid(g_spawner.pid, nullptr, 0);
  g_spawner = {};
}

void RegisterBatch(const std::string& folder, const std::string& maskLandscape) {
  BatchSetup& s = g_setup;
  s.in = fs::path(folder) / "batch-in";
  s.out = fs::path(folder) / "batch-out";
  s.floor = fs::path(folder) / "batch-floor";
  for (const fs::path& p : {s.in, s.out, s.floor}) fs::create_directories(p);
  const fs::path source(maskLandscape);
  const std::string stem = source.stem().string();
  for (int k = 1; k <= kBatchScenarios; ++k) {
    const std::string name = "szene" + std::to_string(k);
    fs::copy_file(source, s.in / (name + ".jpg"), fs::copy_options::overwrite_existing);
    for (int n = 1; n <= kStripCount; ++n)
      fs::copy_file(source.parent_path() / (stem + ".qx" + std::to_string(n)), s.in / (name + ".qx" + std::to_string(n)),
                    fs::copy_options::overwrite_existing);
    s.landscapes.push_back((s.in / (name + ".jpg")).string());
  }
  RunBatch(1, s.out);  // writes the outputs once: the floor writes the same bytes
  for (const auto& entry : fs::directory_iterator(s.out))
    s.outputs.push_back({entry.path().filename().string(), files::ReadFile(entry.path().string())});
  if (s.outputs.size() != size_t(kBatchScenarios) * (kStripCount + 1))
    throw std::runtime_error("the batch program wrote an unexpected number of files");

  // On the disk, as a user runs it.
  RegisterRuns("batch_j1", 1, s.out);
  RegisterRuns("batch_j2", 2, s.out);
  // One core's floor: every landscape decoded, every output written plainly and made durable.
  RegisterTimed("batch_floor", [](const std::string&) {
    const auto t0 = Clock::now();
    for (const std::string& landscape : g_setup.landscapes)
      benchmark::DoNotOptimize(BareDecode(landscape));
    WriteOutputsPlainly();
    return std::chrono::duration<double>(Clock::now() - t0).count();
  });
  // What the disk alone takes for the files of a run.
  RegisterTimed("batch_disk_floor", [](const std::string&) {
    const auto t0 = Clock::now();
    WriteOutputsPlainly();
    return std::chrono::duration<double>(Clock::now() - t0).count();
  });
  // With the outputs on a memory file system, where only the processors can limit the run.
  s.memoryOut = MemoryFolder();
  if (!s.memoryOut.empty()) {
    RegisterRuns("batch_memory_j1", 1, s.memoryOut);
    RegisterRuns("batch_memory_j2", 2, s.memoryOut);
  }
}

void RemoveBatchOutputs() {
  if (!g_setup.memoryOut.empty()) fs::remove_all(g_setup.memoryOut);
}

std::vector<RatioRow> BatchRatios(const RepetitionCollector& times) {
  auto ms = [&times](const char* name) { return times.MedianSeconds(name) * 1000; };
  const double floor = ms("batch_floor");
  const std::string n = std::to_string(kBatchScenarios) + " scenarios";
  auto perScenario = [](const std::string& name) {
    return MedianOf(name, [](const ChildCost& c) { return double(c.minorFaults) / kBatchScenarios; });
  };
  std::vector<RatioRow> rows;
  // Two workers do twice the work of one where the processors are the limit ...
  rows.push_back({"batch " + n + " -j 2 against -j 1, memory file system", ms("batch_memory_j2"),
                  ms("batch_memory_j1"), 1 / 1.8});
  // ... and on the disk no more than the disk allows; shown, the disk sets it.
  rows.push_back({"batch " + n + " -j 2 against -j 1, disk", ms("batch_j2"), ms("batch_j1"), 0});
  rows.push_back({"batch " + n + " -j 2 against floor / 2 cores", ms("batch_j2"), floor > 0 ? floor / 2 : -1, 1.3});
  // Shown: how near the run comes to what the disk alone takes for its files.
  rows.push_back({"batch " + n + " -j 2 against writing its files alone", ms("batch_j2"), ms("batch_disk_floor"), 0});
  rows.push_back({"batch -j 1 system ms against user ms",
                  MedianOf("batch_j1", [](const ChildCost& c) { return c.system * 1000; }),
                  MedianOf("batch_j1", [](const ChildCost& c) { return c.user * 1000; }), 1 / 3.0});
  // Fresh pages per scenario against the pages its pictures take once (counts, not ms).
  rows.push_back({"batch -j 1 faults per scenario against picture pages", perScenario("batch_j1"),
                  PicturePagesPerScenario(), 1.0});
  rows.push_back({"batch -j 2 faults per scenario against picture pages", perScenario("batch_j2"),
                  PicturePagesPerScenario(), 1.0});
  return rows;
}

std::vector<MemoryRow> BatchMemory() {
  if (g_costs["batch_j1"].empty() || g_costs["batch_j2"].empty()) return {};  // filtered out
  const double j1 = MedianOf("batch_j1", [](const ChildCost& c) { return c.peakKiB; }) / 1024;
  const double j2 = MedianOf("batch_j2", [](const ChildCost& c) { return c.peakKiB; }) / 1024;
  MemoryRow r;
  r.what = "peak RSS, batch -j 2 (limit: twice -j 1)";
  r.peakMiB = j2;
  r.limitMiB = j1 > 0 ? 2 * j1 : 0;
  char note[64];
  std::snprintf(note, sizeof note, " (-j 1: %.1f MiB)", j1);
  r.note = note;
  return {r};
}

}  // namespace bench
