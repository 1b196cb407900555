// Measures the program's heavy operations beside floors measured in the same run: the same
// work done with bare libjpeg and plain file I/O. Benchmarks and floors run with randomly
// interleaved repetitions, so a noisy machine slows both alike; the medians are compared.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include "batch_throughput.h"
#include "files/files.h"
#include "floors.h"
#include "graphics/bitmap_file/bmp_io.h"
#include "graphics/jpeg/jpeg_image.h"
#include "graphics/memory/picture_memory.h"
#include "graphics/picture.h"
#include "peak_memory.h"
#include "ratio_table.h"
#include "scenario/engine.h"
#include "scenario/run_log.h"
#include "synthetic_scenario.h"

namespace bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

struct OutputFile {
  std::string name;  // file name only
  std::vector<uint8_t> bytes;
};

// A strip file of one depth: read as the program reads it, written as it writes it.
struct StripCase {
  int bits;
  std::string file;
  TBitmap bitmap;              // as read
  std::vector<uint8_t> written;  // what the program writes for it
};

// A loaded scenario and what a save of it writes.
struct SaveCase {
  scenario::RunLog progress;
  scenario::Scenario scenario;
  std::vector<OutputFile> outputs;  // landscape first, then the strips
  bool landscapeAsJpeg = false;
};

struct Inputs {
  ScenarioFiles files;
  std::string floorFolder;
  TBitmap landscape;         // decoded, as a save holds it
  std::vector<uint8_t> rgb;  // the same pixels as red-green-blue rows, for the bare encoder
  StripCase strips[3];
  scenario::Scenario converting;  // the landscape, for the mask-to-keyed conversion
  TBitmap maskStrip, keyedStrip;  // strip 1 as stored in each form
  std::vector<uint8_t> copyFrom, copyTo;  // the memcpy floor of a conversion
  SaveCase toKeyed, toMask;
};

std::string Join(const std::string& folder, const std::string& name) { return (fs::path(folder) / name).string(); }

// Saves once and keeps what was written, name and bytes.
void PrimeSave(SaveCase& c, const std::string& landscape) {
  scenario::Load(c.scenario, c.progress, scenario::MakePlan(landscape));
  scenario::Save(c.scenario, c.progress);
  c.landscapeAsJpeg = !scenario::LandscapeSavedAsBitmap(c.scenario.StripForm, c.scenario.LandscapeKind);
  for (const std::string& planned : scenario::PlannedOutputs(c.scenario)) {
    const std::string path = files::Resolve(planned);
    c.outputs.push_back({fs::path(path).filename().string(), files::ReadFile(path)});
  }
}

Inputs& Prepare() {
  static Inputs* inputs = nullptr;
  if (inputs) return *inputs;
  inputs = new Inputs;
  Inputs& in = *inputs;

  const char* dir = std::getenv("VK_BENCH_DIR");
  if (!dir) dir = std::getenv("TMPDIR");
  std::fprintf(stderr, "Building the inputs (landscape %d x %d, %d strips of %d rows)...\n", kLandscapeWidth,
               kLandscapeHeight, kStripCount, kStripHeight);
  const auto t0 = Clock::now();
  in.files = MakeScenarioFiles(dir && *dir ? dir : "/tmp");
  in.floorFolder = Join(in.files.folder, "floor");
  fs::create_directory(in.floorFolder);

  {
    TPicture jpeg;
    jpeg.LoadFromFile(in.files.maskLandscape);
    in.landscape.Assign(*jpeg.Graphic());
  }
  const int w = in.landscape.Width(), h = in.landscape.Height();
  in.rgb.resize(size_t(w) * size_t(h) * 3);
  for (int y = 0; y < h; ++y) {
    const uint8_t* s = in.landscape.ScanLine(y);
    uint8_t* d = in.rgb.data() + size_t(y) * size_t(w) * 3;
    for (int x = 0; x < w; ++x, s += 3, d += 3) d[0] = s[2], d[1] = s[1], d[2] = s[0];
  }

  const std::string stripFiles[3] = {in.files.strip1Bit, in.files.strip4Bit, in.files.strip24Bit};
  const int bits[3] = {1, 4, 24};
  for (int i = 0; i < 3; ++i) {
    StripCase& c = in.strips[i];
    c.bits = bits[i];
    c.file = stripFiles[i];
    c.bitmap.LoadFromFile(c.file);
    c.written = BitmapFileBytes(c.bitmap);
  }

  in.converting.Landscape.Bitmap() = in.landscape;
  in.maskStrip.LoadFromFile(Join(in.files.folder, "hafen.qx1"));
  in.keyedStrip.LoadFromFile(Join(in.files.folder, "keyed.qx1"));
  in.copyFrom.assign(size_t(kLandscapeWidth) * kStripHeight * 3, 0x5A);
  in.copyTo.assign(in.copyFrom.size(), 0);

  PrimeSave(in.toKeyed, in.files.maskLandscape);
  PrimeSave(in.toMask, in.files.keyedLandscape);
  std::fprintf(stderr, "Inputs ready in %.1f s, in %s\n", Since(t0), in.files.folder.c_str());
  return in;
}

// Page faults taken inside the timed parts so far. Touching memory for the first time is
// the dearest thing on some virtual machines, so the report shows it beside the times.
long g_timedFaults = 0;

long MinorFaults() {
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// Registers a benchmark whose iterations time themselves: body returns seconds.
template <class Body>
void Add(const std::string& name, int iterations, int repetitions, Body body) {
  benchmark::RegisterBenchmark(name.c_str(),
                               [body](benchmark::State& state) {
                                 const long faults = g_timedFaults;
                                 for (auto _ : state) state.SetIterationTime(body());
                                 state.counters["faults"] = benchmark::Counter(
                                     double(g_timedFaults - faults), benchmark::Counter::kAvgIterations);
                               })
      ->UseManualTime()
      ->Iterations(iterations)
      ->Repetitions(repetitions)
      ->Unit(benchmark::kMillisecond);
}

// Times work() alone; whatever it returns is destroyed after the clock stopped.
template <class Work>
double Timed(Work work) {
  const long faults = MinorFaults();
  const auto t0 = Clock::now();
  auto kept = work();
  const double seconds = Since(t0);
  g_timedFaults += MinorFaults() - faults;
  benchmark::DoNotOptimize(kept);
  return seconds;
}

void RegisterAll(Inputs& in) {
  // Loading the JPEG landscape as the load does it: read into a picture, decode into a bitmap.
  Add("jpeg_load", 1, 7, [&in] {
    return Timed([&] {
      auto picture = std::make_unique<TPicture>();
      auto bitmap = std::make_unique<TPicture>();
      picture->LoadFromFile(in.files.maskLandscape);
      bitmap->Bitmap().Assign(*picture->Graphic());
      return std::make_pair(std::move(picture), std::move(bitmap));
    });
  });
  Add("jpeg_load_floor", 1, 7, [&in] { return Timed([&] { return BareDecode(in.files.maskLandscape); }); });

  // Writing the landscape as JPEG as the save does it: the encoder's pieces go to an
  // atomic write as it fills them.
  const std::string jpegOut = "landscape_out.jpg";
  Add("jpeg_write", 1, 7, [&in, jpegOut] {
    return Timed([&] {
      files::AtomicWriter out(Join(in.files.folder, jpegOut));
      TJPEGImage::EncodeTo(in.landscape, [&out](std::span<const uint8_t> piece) { out.Write(piece); });
      out.Commit();
      return 0;
    });
  });
  Add("jpeg_write_floor", 1, 7, [&in, jpegOut] {
    return Timed([&] {
      BareEncode(Join(in.floorFolder, jpegOut), in.rgb.data(), in.landscape.Width(), in.landscape.Height());
      return 0;
    });
  });

  for (StripCase& c : in.strips) {
    const std::string depth = std::to_string(c.bits) + "bit";
    const int readIterations = c.bits == 1 ? 100 : c.bits == 4 ? 40 : 10;
    const std::string out = "strip_out_" + depth + ".bmp";
    Add("strip_read_" + depth, readIterations, 9, [&c] {
      return Timed([&] {
        auto bitmap = std::make_unique<TBitmap>();
        bitmap->LoadFromFile(c.file);
        return bitmap;
      });
    });
    Add("strip_read_" + depth + "_floor", readIterations, 9, [&c] { return Timed([&] { return PlainRead(c.file); }); });
    Add("strip_write_" + depth, 8, 9, [&in, &c, out] {
      return Timed([&] {
        c.bitmap.SaveToFile(Join(in.files.folder, out));
        return 0;
      });
    });
    Add("strip_write_" + depth + "_floor", 8, 9, [&in, &c, out] {
      return Timed([&] {
        PlainWrite(Join(in.floorFolder, out), c.written.data(), c.written.size());
        return 0;
      });
    });
  }

  // Converting strip 1 in place, each direction, from the strip as it was read. As in a
  // save, the strip shown is dropped before the next one is read.
  auto convert = [&in](const TBitmap& pristine, scenario::StripForm form) {
    in.converting.StripForm = form;
    in.converting.Strip.Clear();
    in.converting.Strip.Bitmap() = pristine;
    return Timed([&] {
      scenario::Convert(in.converting);
      return 0;
    });
  };
  Add("convert_mask_to_keyed", 10, 9, [&in, convert] { return convert(in.maskStrip, scenario::StripForm::Mask); });
  Add("convert_keyed_to_mask", 10, 9, [&in, convert] { return convert(in.keyedStrip, scenario::StripForm::Keyed); });
  Add("convert_floor", 10, 9, [&in] {
    return Timed([&] {
      std::memcpy(in.copyTo.data(), in.copyFrom.data(), in.copyFrom.size());
      benchmark::ClobberMemory();
      return 0;
    });
  });

  // The whole save in both directions, beside writing the same bytes (and encoding the JPEG).
  for (SaveCase* c : {&in.toKeyed, &in.toMask}) {
    const std::string name = c == &in.toKeyed ? "save_to_keyed" : "save_to_mask";
    Add(name, 1, 5, [c] {
      return Timed([&] {
        scenario::Save(c->scenario, c->progress);
        return 0;
      });
    });
    Add(name + "_floor", 1, 5, [&in, c] {
      return Timed([&] {
        for (size_t i = 0; i < c->outputs.size(); ++i) {
          const OutputFile& f = c->outputs[i];
          const std::string path = Join(in.floorFolder, f.name);
          if (i == 0 && c->landscapeAsJpeg)
            BareEncode(path, in.rgb.data(), in.landscape.Width(), in.landscape.Height());
          else
            PlainWrite(path, f.bytes.data(), f.bytes.size());
        }
        return 0;
      });
    });
  }
}

std::vector<RatioRow> Ratios(const RepetitionCollector& times) {
  struct Measure {
    const char* what;
    const char* subject;
    const char* floor;
    double limit;
  };
  const Measure measures[] = {
      {"load JPEG landscape 8000x4000", "jpeg_load", "jpeg_load_floor", 1.10},
      {"write landscape as JPEG", "jpeg_write", "jpeg_write_floor", 1.10},
      {"read strip BMP 1 bit", "strip_read_1bit", "strip_read_1bit_floor", 2.0},
      {"write strip BMP 1 bit", "strip_write_1bit", "strip_write_1bit_floor", 2.0},
      {"read strip BMP 4 bits", "strip_read_4bit", "strip_read_4bit_floor", 2.0},
      {"write strip BMP 4 bits", "strip_write_4bit", "strip_write_4bit_floor", 2.0},
      {"read strip BMP 24 bits", "strip_read_24bit", "strip_read_24bit_floor", 2.0},
      {"write strip BMP 24 bits", "strip_write_24bit", "strip_write_24bit_floor", 2.0},
      {"convert strip mask -> keyed", "convert_mask_to_keyed", "convert_floor", 4.0},
      {"convert strip keyed -> mask", "convert_keyed_to_mask", "convert_floor", 6.0},
      {"save to keyed form (BMP landscape)", "save_to_keyed", "save_to_keyed_floor", 2.0},
      {"save to mask form (JPEG landscape)", "save_to_mask", "save_to_mask_floor", 1.25},
  };
  std::vector<RatioRow> rows;
  for (const Measure& s : measures) {
    RatioRow r;
    r.what = s.what;
    r.medianMs = times.MedianSeconds(s.subject) * 1000;
    r.floorMs = times.MedianSeconds(s.floor) * 1000;
    r.limit = s.limit;
    rows.push_back(r);
  }
  return rows;
}

std::vector<MemoryRow> Memory(const Inputs& in) {
  // The landscape's 24-bit size, half again, plus 64 MiB.
  const double limitMiB = 1.5 * kLandscapeWidth * kLandscapeHeight * 3 / 1048576.0 + 64;
  std::vector<MemoryRow> rows;
  for (const auto& [what, landscape] : {std::pair{"peak RSS, save to keyed form", in.files.maskLandscape},
                                        std::pair{"peak RSS, save to mask form", in.files.keyedLandscape}}) {
    const SavePeak peak = MeasureSavePeak(landscape);
    MemoryRow r;
    r.what = what;
    r.limitMiB = limitMiB;
    // With the peak reset after the load, saveKiB is the save's own peak; without, the
    // process's peak over load and save, which is no smaller.
    r.peakMiB = peak.saveKiB / 1024.0;
    char note[96];
    std::snprintf(note, sizeof note, " (load alone: %.1f MiB%s)", peak.loadKiB / 1024.0,
                  peak.separated ? "" : "; save peak includes the load");
    r.note = note;
    rows.push_back(r);
  }
  return rows;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  // The program's own start-up setting (src/app/main.cpp, src/batch/main.cpp).
  KeepFreedPictureMemory();
  if (argc == 3 && std::strcmp(argv[1], bench::kPeakSaveSwitch) == 0) return bench::RunPeakSave(argv[2]);

  // Unless told otherwise, repetitions of benchmarks and floors take turns in random order,
  // and the console shows each benchmark's statistics rather than every repetition.
  std::vector<char*> args(argv, argv + argc);
  std::string defaults[] = {"--benchmark_enable_random_interleaving=true", "--benchmark_display_aggregates_only=true"};
  for (std::string& option : defaults) {
    const std::string flag = option.substr(0, option.find('='));
    const bool chosen = std::any_of(args.begin() + 1, args.end(), [&](const char* a) {
      return std::strncmp(a, flag.c_str(), flag.size()) == 0;
    });
    if (!chosen) args.push_back(option.data());
  }
  int count = int(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;

  bench::StartBatchSpawner();
  bench::Inputs& inputs = bench::Prepare();
  bench::RepetitionCollector collector;
  // The single operations first, then the batch runs on their own: each batch run writes
  // 640 MB, whose write-back would otherwise fall into the other benchmarks' repetitions.
  bench::RegisterAll(inputs);
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::ClearRegisteredBenchmarks();
  bench::RegisterBatch(inputs.files.folder, inputs.files.maskLandscape);
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();
  bench::StopBatchSpawner();
  bench::RemoveBatchOutputs();

  std::vector<bench::RatioRow> ratios = bench::Ratios(collector);
  std::vector<bench::MemoryRow> memory = bench::Memory(inputs);
  for (bench::RatioRow& r : bench::BatchRatios(collector)) ratios.push_back(std::move(r));
  for (bench::MemoryRow& m : bench::BatchMemory()) memory.push_back(std::move(m));
  bench::PrintTable(ratios, memory);

  if (!std::getenv("VK_BENCH_KEEP")) std::filesystem::remove_all(inputs.files.folder);
  const bool allOk = std::all_of(ratios.begin(), ratios.end(), [](const auto& r) { return !r.measured() || r.ok(); }) &&
                     std::all_of(memory.begin(), memory.end(), [](const auto& m) { return m.ok(); });
  return allOk ? 0 : 1;
}
