#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "../scenario/scenario_files.h"
#include "../scenario/test_window.h"

using fixture::Folder;

namespace {

struct Result {
  int status = -1;
  std::string out, err;
};

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs the batch program with the arguments and collects its exit status and output.
Result RunBatch(const Folder& dir, const std::vector<std::string>& args) {
  std::string command = Quote(BATCH_PROGRAM);
  for (const std::string& a : args) command += " " + Quote(a);
  const std::string out = dir.path().string() + ".out", err = dir.path().string() + ".err";
  command += " >" + Quote(out) + " 2>" + Quote(err);
  Result r;
  const int raw = std::system(command.c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = Slurp(out);
  r.err = Slurp(err);
  std::remove(out.c_str());
  std::remove(err.c_str());
  return r;
}

TColor Land(int x, int y) { return RGB(uint8_t(5 * x), uint8_t(3 * y), 0x22); }

// A scenario NAME.bmp with mask strips 1 and 3 in dir.
void PutScenario(const Folder& dir, const std::string& name) {
  dir.Put(name + ".bmp", fixture::Bmp24(30, 20, Land));
  const fixture::Strip strip{14, 6, clBlack, {0, 0, 0, 2}, [](int x, int) { return x % 2 ? clWhite : clBlack; }};
  dir.Put(name + ".qx1", fixture::MaskStrip1(strip));
  dir.Put(name + ".qx3", fixture::MaskStrip1(strip));
}

}  // namespace

TEST(BatchCommand, converts_each_scenario_and_prints_each_written_file) {
  Folder dir("batch-run");
  PutScenario(dir, "hafen");
  const Result r = RunBatch(dir, {dir / "hafen.bmp"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, dir / "HAFEN##A.bmp\n" + dir / "HAFEN##A.qx1\n" + dir / "HAFEN##A.qx3\n");
  EXPECT_EQ(r.err, "");
  EXPECT_FALSE(dir.Get("HAFEN##A.qx3").empty());
}

TEST(BatchCommand, dry_run_names_kind_form_and_outputs_and_writes_nothing) {
  Folder dir("batch-dry");
  PutScenario(dir, "hafen");
  const auto before = dir.Names();
  const Result r = RunBatch(dir, {"--dry-run", dir / "hafen.bmp"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, dir / "hafen.bmp: Landschaftsart 1 (Bitmap ab 256 Farben), Streifenform 1 (Maske)\n" +
                       dir / "HAFEN##A.bmp\n" + dir / "HAFEN##A.qx1\n" + dir / "HAFEN##A.qx3\n");
  EXPECT_EQ(dir.Names(), before);
}

TEST(BatchCommand, failures_are_reported_per_scenario_and_the_others_still_run) {
  Folder dir("batch-fail");
  PutScenario(dir, "gut");
  dir.Put("kaputt.bmp", {'B', 'M'});
  const Result r = RunBatch(dir, {dir / "kaputt.bmp", dir / "gut.bmp"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, dir / "kaputt.bmp: Stream-Lesefehler\n");
  EXPECT_NE(r.out.find(dir / "GUT####A.qx3"), std::string::npos);
}

TEST(BatchCommand, usage_errors_exit_with_2_and_help_with_0) {
  Folder dir("batch-usage");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"--bogus", "x.bmp"}, {"-j", "0", "x.bmp"}, {"-j"}}) {
    const Result r = RunBatch(dir, args);
    EXPECT_EQ(r.status, 2) << (args.empty() ? "" : args[0]);
    EXPECT_NE(r.err.find("Aufruf: szenkonv-batch"), std::string::npos);
  }
  const Result help = RunBatch(dir, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--dry-run"), std::string::npos);
}

TEST(BatchCommand, a_folder_is_searched_and_converted_in_parallel_in_input_order) {
  Folder dir("batch-folder");
  PutScenario(dir, "a");
  PutScenario(dir, "b");
  dir.Put("ohne.bmp", fixture::Bmp24(4, 4, Land));  // no strip 1 beside it: not a scenario
  std::filesystem::create_directories(dir.path() / "unter");
  PutScenario(dir, "unter/c");

  const Result flat = RunBatch(dir, {"-j", "2", dir.path().string()});
  EXPECT_EQ(flat.status, 0) << flat.err;
  EXPECT_EQ(flat.out, dir / "A######A.bmp\n" + dir / "A######A.qx1\n" + dir / "A######A.qx3\n" +
                          dir / "B######A.bmp\n" + dir / "B######A.qx1\n" + dir / "B######A.qx3\n");
  EXPECT_TRUE(dir.Get("OHNE###A.bmp").empty());

  const Result deep = RunBatch(dir, {"-r", "--dry-run", dir.path().string()});
  EXPECT_NE(deep.out.find(dir / "unter/C######A.qx1"), std::string::npos);
}
