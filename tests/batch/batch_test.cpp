// The batch program as a user runs it: what it writes, what it says, its exit statuses.

#include <gtest/gtest.h>

#include <future>
#include <regex>

#include "batch/options.h"
#include "batch/run.h"
#include "batch_run.h"
#include "graphics/memory/memory_budget.h"
#include "support/limit_guards.h"

using namespace batch_test;

namespace {

// The closing summary of a run without failures over `scenarios` scenarios of three files.
std::regex Summary(int scenarios, int files) {
  return std::regex(std::to_string(scenarios) + (scenarios == 1 ? " Szenario: " : " Szenarien: ") +
                    std::to_string(scenarios) + " umgewandelt, 0 fehlgeschlagen, " + std::to_string(files) +
                    " Dateien, \\d+,\\d MB, \\d+,\\d s\n");
}

}  // namespace

TEST(BatchCommand, converts_each_scenario_and_prints_each_written_file) {
  Folder dir("batch-run");
  PutScenario(dir.path(), "hafen");
  const Result r = RunBatch(dir, {dir / "hafen.bmp"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, dir / "HAFEN##A.bmp\n" + dir / "HAFEN##A.qx1\n" + dir / "HAFEN##A.qx3\n");
  EXPECT_TRUE(std::regex_match(r.err, Summary(1, 3))) << r.err;
  EXPECT_FALSE(dir.Get("HAFEN##A.qx3").empty());
}

TEST(BatchCommand, dry_run_names_kind_form_and_outputs_and_writes_nothing) {
  Folder dir("batch-dry");
  PutScenario(dir.path(), "hafen");
  const auto before = dir.Names();
  const Result r = RunBatch(dir, {"--dry-run", dir / "hafen.bmp"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, dir / "hafen.bmp: Landschaftsart 1 (Bitmap ab 256 Farben), Streifenform 1 (Maske)\n" +
                       dir / "HAFEN##A.bmp\n" + dir / "HAFEN##A.qx1\n" + dir / "HAFEN##A.qx3\n");
  EXPECT_EQ(dir.Names(), before);
}

// Each failure names the file that failed, whichever of the scenario's files it is, and the
// other scenarios still run.
TEST(BatchCommand, a_failure_names_the_file_that_failed_and_the_others_still_run) {
  struct Case {
    const char* what;
    std::function<void(const Folder&)> damage;
    std::string expectedError;  // after the folder's path
  };
  const Case cases[] = {
      {"broken landscape", [](const Folder& d) { d.Put("kaputt.bmp", {'B', 'M'}); }, "/kaputt.bmp: Stream-Lesefehler"},
      {"broken strip 2, found whatever its case",
       [](const Folder& d) { d.Put("KAPUTT.Qx2", {'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X'}); },
       "/KAPUTT.Qx2: Bitmap ist ungültig"},
      {"missing strip 1", [](const Folder& d) { std::filesystem::remove(d.path() / "kaputt.qx1"); },
       "/KAPUTT.QX1: Datei "},
  };
  for (const Case& c : cases) {
    Folder dir("batch-fail");
    PutScenario(dir.path(), "kaputt");
    PutScenario(dir.path(), "gut");
    c.damage(dir);
    const Result r = RunBatch(dir, {dir / "kaputt.bmp", dir / "gut.bmp"});
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(r.err.rfind(dir.path().string() + Native(c.expectedError), 0), 0u) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find("2 Szenarien: 1 umgewandelt, 1 fehlgeschlagen"), std::string::npos) << c.what;
    EXPECT_NE(r.out.find(dir / "GUT####A.qx3"), std::string::npos) << c.what;
  }
}

TEST(BatchCommand, options_and_exit_statuses) {
  Folder dir("batch-status");
  PutScenario(dir.path(), "gut");
  PutScenario(dir.path() / "unten", "tief");
  std::filesystem::create_directories(dir.path() / "leer");
  const std::string good = dir / "gut.bmp", missing = dir / "fehlt.bmp";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string inErr;  // a text stderr must hold ("" for an empty stderr)
  };
  const Case cases[] = {
      // Usage errors.
      {{}, 2, "keine Landschaft angegeben"},
      {{"--bogus", good}, 2, "unbekannte Option: --bogus"},
      {{"-j", "0", good}, 2, "ungültige Anzahl für -j: 0"},
      {{"-jx", good}, 2, "ungültige Anzahl für -j: x"},
      {{"-j"}, 2, "-j braucht einen Wert"},
      {{"-o"}, 2, "-o braucht einen Wert"},
      {{"--max-memory", "12X", good}, 2, "ungültige Größe für --max-memory: 12X"},
      {{"--dry-run=ja", good}, 2, "--dry-run nimmt keinen Wert"},
      {{"-rx", good}, 2, "unbekannte Option: -x"},
      {{"--list", "--json", good}, 2, "--list verträgt sich nicht"},
      // Nothing to do is a failure that names the path.
      {{missing}, 1, missing + ": Das System kann die angegebene Datei nicht finden"},
      {{dir / "leer"}, 1, dir / "leer: keine Szenarien gefunden, auch nicht in Unterordnern"},
      {{"-r", dir / "leer"}, 1, dir / "leer: keine Szenarien gefunden\n"},
      {{dir / "unten/.."}, 0, "1 Szenario: 1 umgewandelt"},
      {{missing, good}, 1, "1 Szenario: 1 umgewandelt"},
      // Success, and the switches that change what is said.
      {{"--dry-run", "-j2", good}, 0, "1 Szenario: 1 geprüft"},
      {{"-rq", "--", good}, 0, ""},
      {{"--quiet", missing}, 1, "fehlt.bmp: "},
      {{"--max-memory=64M", "--jobs=3", "--dry-run", good}, 0, "1 Szenario: 1 geprüft"},
      // gut's outputs exist by now.
      {{"-n", "--dry-run", good}, 1, dir / "GUT####A.bmp gibt es schon (--no-clobber)"},
  };
  for (const Case& c : cases) {
    const Result r = RunBatch(dir, c.args);
    const std::string what = c.args.empty() ? "(none)" : c.args[0] + " " + c.args.back();
    EXPECT_EQ(r.status, c.status) << what << "\n" << r.err;
    if (c.inErr.empty())
      EXPECT_EQ(r.err, "") << what;
    else
      EXPECT_NE(r.err.find(c.inErr), std::string::npos) << what << "\n" << r.err;
    if (c.status == 2) {
      EXPECT_EQ(r.err.find("Aufruf: szenkonv-batch"), std::string::npos) << what << ": the whole help was printed";
    }
  }
  // A folder whose scenarios lie only below it says how many -r would find.
  Folder deep("batch-status-deep");
  PutScenario(deep.path() / "a", "x");
  PutScenario(deep.path() / "a/b", "y");
  const Result hint = RunBatch(deep, {deep.path().string()});
  EXPECT_EQ(hint.status, 1);
  EXPECT_NE(hint.err.find(deep.path().string() + ": keine Szenarien gefunden; mit -r würden 2 in Unterordnern gefunden"),
            std::string::npos)
      << hint.err;
  EXPECT_TRUE(deep.Names() == std::vector<std::string>{"a"});

  const Result help = RunBatch(dir, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, batch::Usage());
  const Result version = RunBatch(dir, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(std::regex_match(version.out, std::regex("szenkonv-batch \\d+\\.\\d+(\\.\\d+)?\n"))) << version.out;
}

TEST(BatchCommand, sizes_take_bytes_or_a_binary_suffix) {
  const std::pair<const char*, std::optional<uint64_t>> cases[] = {
      {"256M", 256ull << 20}, {"7", 7},          {"1k", 1024},        {"2G", 2ull << 30},
      {"0", std::nullopt},    {"", std::nullopt}, {"M", std::nullopt}, {"12X", std::nullopt},
      {"1KB", std::nullopt},  {"-5", std::nullopt}, {"17179869184G", std::nullopt},
  };
  for (const auto& [text, bytes] : cases) EXPECT_EQ(batch::ParseSize(text), bytes) << text;
}

TEST(BatchCommand, a_folder_is_searched_and_converted_in_parallel_in_input_order) {
  Folder dir("batch-folder");
  PutScenario(dir.path(), "a");
  PutScenario(dir.path(), "b");
  dir.Put("ohne.bmp", fixture::Bmp24(4, 4, Land));  // no strip 1 beside it: not a scenario
  PutScenario(dir.path() / "unter", "c");

  const Result flat = RunBatch(dir, {"-j", "2", dir.path().string()});
  EXPECT_EQ(flat.status, 0) << flat.err;
  EXPECT_EQ(flat.out, dir / "A######A.bmp\n" + dir / "A######A.qx1\n" + dir / "A######A.qx3\n" +
                          dir / "B######A.bmp\n" + dir / "B######A.qx1\n" + dir / "B######A.qx3\n");
  EXPECT_TRUE(dir.Get("OHNE###A.bmp").empty());

  const Result deep = RunBatch(dir, {"-r", "--dry-run", dir.path().string()});
  EXPECT_NE(deep.out.find(dir / Native("unter/C######A.qx1")), std::string::npos);
}

// Under --max-memory a scenario whose pictures alone need more fails with the out-of-memory
// message, naming its file, and the others go on, also with -j.
TEST(BatchCommand, max_memory_fails_the_scenario_that_does_not_fit_and_the_others_go_on) {
  Folder dir("batch-memory");
  PutScenario(dir.path(), "klein");
  PutScenario(dir.path(), "gross");
  dir.Put("gross.bmp", fixture::Bmp24(600, 400, Land));  // 720 000 bytes of pixels
  const Result r = RunBatch(dir, {"--max-memory", "512K", "-j", "2", dir / "gross.bmp", dir / "klein.bmp"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind(dir / "gross.bmp: Systemressourcen erschöpft.\n", 0), 0u) << r.err;
  EXPECT_EQ(r.out, dir / "KLEIN##A.bmp\n" + dir / "KLEIN##A.qx1\n" + dir / "KLEIN##A.qx3\n") << r.err;
  EXPECT_EQ(RunBatch(dir, {"--max-memory", "8M", dir / "gross.bmp"}).status, 0);
}

// With -j each scenario reserves what its headers say it needs before it starts, and waits
// while the budget is held by others, instead of failing or adding to the peak.
TEST(BatchCommand, workers_wait_for_the_memory_budget_before_they_start) {
  Folder dir("batch-reserve");
  PutScenario(dir.path(), "a");
  PutScenario(dir.path(), "b");
  batch::Options options;
  options.paths = {dir.path().string()};
  options.jobs = 2;
  std::ostringstream out, err;
  const support::MemoryBudgetGuard budget(64ull << 20);
  auto held = std::make_unique<MemoryReservation>((64ull << 20) - (64 << 10));  // all but 64 KiB
  auto run = std::async(std::launch::async, [&] { return batch::Run(options, out, err); });

  EXPECT_EQ(run.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
  EXPECT_FALSE(fs::exists(dir.path() / "A######A.bmp"));
  held.reset();
  if (run.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    ADD_FAILURE() << "the run still waits after the budget was given back";
    std::_Exit(1);  // a thread cannot be stopped: end the test program instead of hanging
  }
  EXPECT_EQ(run.get(), 0) << err.str();
  EXPECT_TRUE(fs::exists(dir.path() / "B######A.qx3"));
}
