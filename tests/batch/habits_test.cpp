// The habits of command-line tools: bundled short options, a short word on a wrong command
// line, --help within 80 columns, a progress line cut to the terminal, JSON in words, NUL
// endings with -0, the last of -q and -v, workers by the processors the process may use.

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sched.h>
#endif

#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "batch/options.h"
#include "batch/report.h"
#include "batch/run.h"
#include "batch/text_format.h"
#include "batch_run.h"

using namespace batch_test;
using nlohmann::json;

namespace {

// What a command line sets, written out so that a table can compare it.
std::string Parsed(const std::vector<std::string>& args) {
  std::string error;
  const std::optional<batch::Options> o = batch::ParseOptions(args, error);
  if (!o) return "Fehler: " + error;
  std::string text;
  if (o->recursive) text += "r ";
  if (o->jobs) text.append("j").append(std::to_string(o->jobs)).append(" ");
  if (!o->outputDir.empty()) text.append("o=").append(o->outputDir).append(" ");
  if (o->quiet) text += "q ";
  if (o->verbose) text += "v ";
  if (o->null) text += "0 ";
  if (o->dryRun) text += "dry ";
  if (o->maxMemory) text.append("mem=").append(std::to_string(*o->maxMemory)).append(" ");
  for (const std::string& p : o->paths) text.append("[").append(p).append("]");
  return text;
}

}  // namespace

TEST(BatchHabits, short_options_bundle_as_getopt_does_and_long_ones_may_be_shortened) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"-rj2", "x"}, "r j2 [x]"},
      {{"-rqj", "2", "x"}, "r j2 q [x]"},
      {{"-j2", "x"}, "j2 [x]"},
      {{"-j", "2", "x"}, "j2 [x]"},
      {{"-rodir", "x"}, "r o=dir [x]"},
      {{"-ro", "dir", "x"}, "r o=dir [x]"},
      {{"-0rn", "x"}, "r 0 [x]"},
      {{"x", "-r", "y"}, "r [x][y]"},  // options after paths count, as with getopt
      {{"--", "-r", "-"}, "[-r][-]"},
      {{"-", "x"}, "[-][x]"},
      {{"--rec", "--dry", "--max=1K", "x"}, "r dry mem=1024 [x]"},
      {{"--jobs=3", "x"}, "j3 [x]"},
      {{"--output-dir", "-r", "x"}, "o=-r [x]"},  // a value may start with a dash
      // Of -q and -v the last one given wins.
      {{"-q", "-v", "x"}, "v [x]"},
      {{"-v", "-q", "x"}, "q [x]"},
      {{"-qv", "x"}, "v [x]"},
      {{"--verbose", "--quiet", "x"}, "q [x]"},
      // Wrong command lines.
      {{"-rx", "x"}, "Fehler: unbekannte Option: -x"},
      {{"-x"}, "Fehler: unbekannte Option: -x"},
      {{"--bogus", "x"}, "Fehler: unbekannte Option: --bogus"},
      {{"--ver", "x"}, "Fehler: mehrdeutige Option: --ver (--verbose, --version)"},
      {{"--j=2", "x"}, "Fehler: mehrdeutige Option: --j (--jobs, --json)"},
      {{"-rj"}, "Fehler: -j braucht einen Wert (N)"},
      {{"--jobs"}, "Fehler: --jobs braucht einen Wert (N)"},
      {{"-rj0", "x"}, "Fehler: ungültige Anzahl für -j: 0"},
      {{"-j2x", "x"}, "Fehler: ungültige Anzahl für -j: 2x"},
      {{"--dry-run=ja", "x"}, "Fehler: --dry-run nimmt keinen Wert"},
      {{"-r"}, "Fehler: keine Landschaft angegeben"},
  };
  for (const auto& [args, expected] : cases) EXPECT_EQ(Parsed(args), expected) << args[0];
  std::string error;
  EXPECT_EQ(batch::ParseOptions({"x"}, error)->jobs, 0) << "without -j the processors decide";
}

// One line naming the fault, one pointing at --help, nothing on stdout, status 2.
TEST(BatchHabits, a_wrong_command_line_says_what_is_wrong_in_two_lines) {
  Folder dir("habits-usage");
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"-rx", "."}, "unbekannte Option: -x"},
      {{"--jobs"}, "--jobs braucht einen Wert (N)"},
      {{}, "keine Landschaft angegeben"},
      {{"--list", "--json", "."}, "--list verträgt sich nicht mit --json oder --dry-run"},
  };
  for (const auto& [args, fault] : cases) {
    const Result r = RunBatch(dir, args);
    EXPECT_EQ(r.status, 2) << fault;
    EXPECT_EQ(r.out, "") << fault;
    EXPECT_EQ(r.err, "szenkonv-batch: " + fault + "\n„szenkonv-batch --help“ zeigt die Aufrufmöglichkeiten.\n");
  }
}

TEST(BatchHabits, help_fits_80_columns_and_names_the_defaults) {
  const std::string help = batch::Usage();
  for (const std::string& line : Split(help, '\n')) EXPECT_LE(batch::DisplayColumns(line), 80u) << line;
  // What a user cannot guess: the workers without -j, and what -0 ends with --json and --dry-run.
  EXPECT_NE(help.find("ohne -j so viele, wie der Prozess\n                        Prozessoren nutzen darf"),
            std::string::npos)
      << help;
  EXPECT_TRUE(std::regex_search(help, std::regex("-0, --null[^]*--dry-run[^]*JSON-Objekt[^]*NUL"))) << help;
}

#ifndef _WIN32  // the affinity through sched_setaffinity; on Windows: tests/platform
TEST(BatchHabits, without_jobs_the_workers_are_the_processors_this_process_may_use) {
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  cpu_set_t one;
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &before)) {
      CPU_SET(cpu, &one);
      break;
    }
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const int limited = batch::DefaultJobs();
  ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
  EXPECT_EQ(limited, 1);
  EXPECT_EQ(batch::DefaultJobs(), CPU_COUNT(&before));
}
#endif

TEST(BatchHabits, shorten_middle_keeps_start_and_end_within_the_columns) {
  const std::tuple<std::string, size_t, std::string> cases[] = {
      {"/szenen/hafen.bmp", 40, "/szenen/hafen.bmp"},
      {"/szenen/hafen.bmp", 17, "/szenen/hafen.bmp"},
      {"/szenen/hafen.bmp", 9, "/sze….bmp"},
      {"/szenen/hafen.bmp", 8, "/sz….bmp"},
      {"äöüßäöüß", 5, "äö…üß"},  // never inside a character
      {"abc", 1, "…"},
      {"abc", 0, ""},
  };
  for (const auto& [text, columns, shortened] : cases) {
    EXPECT_EQ(batch::ShortenMiddle(text, columns), shortened) << text << " " << columns;
    EXPECT_LE(batch::DisplayColumns(batch::ShortenMiddle(text, columns)), columns);
  }
}

// Drawn at the terminal's width as asked each time: a line never reaches the last column.
TEST(BatchHabits, progress_line_is_cut_to_the_terminal_width) {
  Folder dir("habits-progress-width");
  const std::string longName = "ein_sehr_langer_name_einer_landschaft_die_nicht_in_eine_zeile_passt";
  PutScenario(dir.path(), longName);
  PutScenario(dir.path(), "b");
  batch::Options options;
  options.paths = {dir.path().string()};
  options.dryRun = true;
  for (size_t width : {size_t(30), size_t(12), size_t(200)}) {
    std::ostringstream out, err;
    EXPECT_EQ(batch::Run(options, out, err, [width] { return width; }), 0);
    // Each draw is "\r\033[K" and the line, up to the next "\r" (the summary ends in "\n").
    size_t shown = 0;
    for (const std::string& d : Split(err.str(), '\r')) {
      if (d.rfind("\033[K", 0) != 0 || d.size() == 3 || d.find('\n') != std::string::npos) continue;
      EXPECT_LE(batch::DisplayColumns(d.substr(3)), width - 1) << d;
      ++shown;
    }
    EXPECT_EQ(shown, 2u) << err.str();
    if (width == 30) {
      EXPECT_NE(err.str().find("0/2 " + dir.path().string().substr(0, 4)), std::string::npos);
    }
    if (width == 200) {
      EXPECT_NE(err.str().find(longName + ".bmp"), std::string::npos);
    }
  }
}

#ifndef _WIN32  // a terminal through script(1)
// A real terminal through script(1): its width is what stty set, and TERM=dumb or no TERM
// gets no escape sequences at all.
TEST(BatchHabits, progress_line_on_a_real_terminal) {
  Folder dir("habits-progress-tty");
  const std::string longName = "eine_landschaft_mit_einem_namen_der_viel_zu_lang_ist_fuer_vierzig_spalten";
  PutScenario(dir.path(), longName);
  const std::string run = "stty cols 40 rows 10; \"$BATCH\" --dry-run " + Quote(dir.path().string()) + " >/dev/null";
  const std::pair<std::string, bool> cases[] = {
      {"export TERM=xterm;", true}, {"export TERM=dumb;", false}, {"unset TERM;", false}, {"export TERM=;", false}};
  for (const auto& [term, drawn] : cases) {
    const Result r = Shell(dir, "script -qec " + Quote(term + " " + run) + " /dev/null");
    EXPECT_EQ(r.status, 0) << term << r.out;
    EXPECT_EQ(r.out.find("\033[K") != std::string::npos, drawn) << term << "\n" << r.out;
    if (!drawn) continue;
    const size_t at = r.out.find("\033[K0/1 ");
    ASSERT_NE(at, std::string::npos) << r.out;
    const std::string line = r.out.substr(at + 3, r.out.find('\r', at) - at - 3);
    EXPECT_EQ(batch::DisplayColumns(line), 39u) << line;
    EXPECT_NE(line.find("…"), std::string::npos) << line;
    EXPECT_TRUE(line.size() > 9 && line.compare(line.size() - 9, 9, "alten.bmp") == 0) << line;
  }
}
#endif

TEST(BatchHabits, json_gives_kind_and_form_as_words) {
  Folder dir("habits-json-words");
  PutScenario(dir.path(), "maske");
  dir.Put("foto.jpg", Jpeg(30, 20));
  std::filesystem::copy_file(dir.path() / "maske.qx1", dir.path() / "foto.qx1");
  const Result first = RunBatch(dir, {"--json", dir / "maske.bmp", dir / "foto.jpg"});
  ASSERT_EQ(first.status, 0) << first.err;
  const std::vector<std::string> lines = Split(first.out, '\n');
  ASSERT_EQ(lines.size(), 2u) << first.out;
  EXPECT_EQ(json::parse(lines[0])["kind"], "bitmap-256");
  EXPECT_EQ(json::parse(lines[0])["form"], "mask");
  EXPECT_EQ(json::parse(lines[1])["kind"], "jpeg");
  // The outputs of the first run are in keyed form.
  const Result second = RunBatch(dir, {"--json", "--dry-run", dir / "MASKE##A.bmp"});
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(json::parse(second.out)["form"], "keyed");
}

// Every kind and form by its number and German name (-v, --dry-run) and by its word (--json).
TEST(BatchHabits, each_kind_and_form_has_its_number_name_and_word) {
  using scenario::LandscapeKind;
  using scenario::StripForm;
  struct Case {
    LandscapeKind kind;
    StripForm form;
    const char* described;
    const char* kindWord;
    const char* formWord;
  } cases[] = {
      {LandscapeKind::Bitmap16, StripForm::Keyed,
       "Landschaftsart 0 (Bitmap bis 16 Farben), Streifenform 0 (Schlüsselfarbe)", "bitmap-16", "keyed"},
      {LandscapeKind::Bitmap256, StripForm::Mask,
       "Landschaftsart 1 (Bitmap ab 256 Farben), Streifenform 1 (Maske)", "bitmap-256", "mask"},
      {LandscapeKind::Jpeg, StripForm::Keyed, "Landschaftsart 2 (JPEG), Streifenform 0 (Schlüsselfarbe)", "jpeg",
       "keyed"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(batch::DescribeScenario(c.kind, c.form), c.described);
    EXPECT_EQ(batch::KindWord(c.kind), c.kindWord);
    EXPECT_EQ(batch::FormWord(c.form), c.formWord);
  }
}

#ifndef _WIN32  // Windows names hold no newline
// -0 ends every record with NUL: JSON objects, and with --dry-run the description line too.
TEST(BatchHabits, null_ends_json_objects_and_dry_run_lines) {
  Folder dir("habits-null");
  PutScenario(dir.path(), "a\nb");
  PutScenario(dir.path(), "c");
  const Result asJson = RunBatch(dir, {"-0", "--json", dir.path().string()});
  ASSERT_EQ(asJson.status, 0) << asJson.err;
  EXPECT_EQ(asJson.out.find('\n'), std::string::npos) << "a JSON object ended in a newline";
  ASSERT_FALSE(asJson.out.empty());
  EXPECT_EQ(asJson.out.back(), '\0');
  const std::vector<std::string> objects = Split(asJson.out, '\0');
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(json::parse(objects[0])["landscape"], dir / "a\nb.bmp");
  EXPECT_EQ(json::parse(objects[1])["outputs"].size(), 3u);

  const Result dry = RunBatch(dir, {"-0", "--dry-run", dir / "a\nb.bmp"});
  ASSERT_EQ(dry.status, 0) << dry.err;
  EXPECT_EQ(Split(dry.out, '\0'),
            (std::vector<std::string>{dir / "a\nb.bmp: Landschaftsart 1 (Bitmap ab 256 Farben), Streifenform 1 (Maske)",
                                      dir / "A\nB####A.bmp", dir / "A\nB####A.qx1", dir / "A\nB####A.qx3"}));
  EXPECT_EQ(dry.out.back(), '\0');
}
#endif
