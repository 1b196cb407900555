// What a run says and in which form: JSON objects, NUL-separated paths, the summary, -v and
// -q, the progress line, damaged-input warnings; and the text forms behind them.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "batch/options.h"
#include "batch/run.h"
#include "batch/text_format.h"
#include "batch_run.h"
#include "support/jpeg_fixture.h"

using namespace batch_test;
using nlohmann::json;

TEST(BatchOutput, json_gives_one_object_per_scenario_with_sizes_and_errors) {
  Folder dir("output-json");
  PutScenario(dir.path(), "gut");
  PutScenario(dir.path(), "kaputt");
  dir.Put("kaputt.qx3", {'B', 'M'});
  for (bool dryRun : {false, true}) {
    SCOPED_TRACE(dryRun ? "dry run" : "run");
    std::vector<std::string> args{"--json", "-j", "2", dir / "gut.bmp", dir / "kaputt.bmp"};
    if (dryRun) args.insert(args.begin(), "--dry-run");
    const Result r = RunBatch(dir, args);
    EXPECT_FALSE(fs::exists(dir / "KAPUTT#A.bmp"));
    EXPECT_EQ(r.status, 1) << r.err;  // the dry run judges every strip as the save does
    const std::vector<std::string> lines = Split(r.out, '\n');
    ASSERT_EQ(lines.size(), 2u) << r.out;
    const json good = json::parse(lines[0]), bad = json::parse(lines[1]);

    EXPECT_EQ(good["landscape"], dir / "gut.bmp");
    EXPECT_EQ(good["kind"], "bitmap-256");
    EXPECT_EQ(good["form"], "mask");
    EXPECT_TRUE(good["error"].is_null());
    EXPECT_TRUE(good["warnings"].empty());
    ASSERT_EQ(good["outputs"].size(), 3u);
    EXPECT_EQ(good["outputs"][2]["path"], dir / "GUT####A.qx3");
    for (const json& output : good["outputs"]) {
      if (dryRun) {
        EXPECT_TRUE(output["size"].is_null());
      } else {
        EXPECT_EQ(output["size"].get<uint64_t>(), fs::file_size(output["path"].get<std::string>()));
      }
    }
    // The damaged strip 3 fails the scenario before anything is written: no outputs.
    EXPECT_EQ(bad["landscape"], dir / "kaputt.bmp");
    EXPECT_EQ(bad["error"], dir / "kaputt.qx3: Stream-Lesefehler");
    EXPECT_EQ(bad["outputs"].size(), 0u);
  }
}

#ifndef _WIN32  // Windows names hold no newline
// Each path ends in NUL, so a name holding a newline arrives whole.
TEST(BatchOutput, null_separated_paths_keep_a_newline_in_a_name) {
  Folder dir("output-null");
  PutScenario(dir.path(), "ab\ncd");
  const Result r = RunBatch(dir, {"-0", dir.path().string()});
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_FALSE(r.out.empty());
  EXPECT_EQ(r.out.back(), '\0');
  const std::vector<std::string> paths = Split(r.out, '\0');
  EXPECT_EQ(paths, (std::vector<std::string>{dir / "AB\nCD##A.bmp", dir / "AB\nCD##A.qx1", dir / "AB\nCD##A.qx3"}));
  for (const std::string& p : paths) EXPECT_TRUE(fs::is_regular_file(p)) << p;

  const Result asJson = RunBatch(dir, {"--json", dir / "ab\ncd.bmp"});
  EXPECT_EQ(json::parse(asJson.out)["outputs"][0]["path"], dir / "AB\nCD##A.bmp");
}
#endif

#ifndef _WIN32  // Windows names hold no control characters
// A name holding control characters reaches stderr quoted as `ls` quotes it for a shell, in
// errors, warnings and -v lines alike, and --json's error is the same text; stdout keeps the
// paths as they are (above).
TEST(BatchOutput, control_characters_in_names_reach_stderr_quoted) {
  struct Case {
    std::string name, strip3, landscape;  // the last two shown after the folder
  };
  const Case cases[] = {
      {"a\033[2Jb", "a'$'\\033''[2Jb.qx3'", "a'$'\\033''[2Jb.bmp'"},
      {"z\nq", "z'$'\\n''q.qx3'", "z'$'\\n''q.bmp'"},
      {"c\x01\x7f", "c'$'\\001\\177''.qx3'", "c'$'\\001\\177''.bmp'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strip3);
    Folder dir("output-control");
    PutScenario(dir.path(), c.name);
    std::vector<uint8_t> strip = dir.Get(c.name + ".qx3");
    strip.resize(strip.size() - 10);
    dir.Put(c.name + ".qx3", strip);
    const std::string folder = std::string("'").append(dir.path().string()).append(Native("/"));

    const Result strict = RunBatch(dir, {"--json", "--strict", dir / (c.name + ".bmp")});
    EXPECT_EQ(strict.status, 1);
    const std::string error = strict.err.substr(0, strict.err.find('\n'));
    EXPECT_EQ(error.rfind(folder + c.strip3 + ": Die Bilddaten enden vorzeitig (", 0), 0u) << strict.err;
    EXPECT_EQ(json::parse(strict.out)["error"], error);

    const Result lenient = RunBatch(dir, {"-v", dir / (c.name + ".bmp")});
    EXPECT_EQ(lenient.status, 0) << lenient.err;
    EXPECT_EQ(lenient.err.rfind(folder + c.strip3 + ": Warnung: Die Bilddaten enden vorzeitig", 0), 0u) << lenient.err;
    EXPECT_NE(lenient.err.find("\n" + folder + c.landscape + ": Landschaftsart 1"), std::string::npos) << lenient.err;
    for (const std::string& err : {strict.err, lenient.err})
      for (char byte : err) EXPECT_TRUE(byte == '\n' || static_cast<unsigned char>(byte) >= 0x20) << err;
  }
}
#endif

TEST(BatchOutput, summary_verbose_and_quiet) {
  Folder dir("output-talk");
  PutScenario(dir.path(), "a");
  PutScenario(dir.path(), "b");
  // The paths as patterns that match themselves (a Windows path is full of backslashes).
  const auto literal = [](const std::string& path) {
    return std::regex_replace(path, std::regex(R"([\\.^$|()\[\]{}*+?])"), R"(\$&)");
  };
  const std::string a = dir / "a.bmp", b = dir / "b.bmp", pa = literal(a), pb = literal(b);
  const std::string summary = "2 Szenarien: 2 umgewandelt, 0 fehlgeschlagen, 6 Dateien, \\d+,\\d MB, \\d+,\\d s\n";
  const std::string perScenario = ": Landschaftsart 1 \\(Bitmap ab 256 Farben\\), Streifenform 1 \\(Maske\\), \\d+,\\d s\n";
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{a, b}, summary},
      {{"-v", a, b}, pa + perScenario + pb + perScenario + summary},
      {{"-q", a, b}, ""},
      {{"-q", "-v", a, b}, pa + perScenario + pb + perScenario + summary},  // the last of -q and -v wins
      {{"-v", "-q", a, b}, ""},
      {{"-q", a, dir / "fehlt"}, literal(dir / "fehlt") + ": Das System kann die angegebene Datei nicht finden\n"},
  };
  for (const auto& [args, pattern] : cases) {
    const Result r = RunBatch(dir, args);
    EXPECT_TRUE(std::regex_match(r.err, std::regex(pattern))) << args[0] << "\n" << r.err;
  }
}

#ifndef _WIN32  // a terminal through script(1)
// The progress line, shown only when asked for (stderr a terminal), names scenarios done of
// all and the one being worked on, and is gone before anything else is written.
TEST(BatchOutput, progress_line_only_on_a_terminal) {
  Folder dir("output-progress");
  PutScenario(dir.path(), "a");
  PutScenario(dir.path(), "b");
  batch::Options options;
  options.paths = {dir.path().string()};
  options.dryRun = true;
  for (bool terminal : {true, false}) {
    std::ostringstream out, err;
    EXPECT_EQ(batch::Run(options, out, err, terminal ? batch::TerminalWidth([] { return size_t(200); }) : nullptr), 0);
    if (terminal) {
      EXPECT_EQ(err.str().substr(0, err.str().find("2 Szenarien")),
                "\r\033[K0/2 " + dir / "a.bmp" + "\r\033[K" + "\r\033[K1/2 " + dir / "b.bmp" + "\r\033[K");
    } else {
      EXPECT_EQ(err.str().find('\r'), std::string::npos);
    }
  }
  // The program itself asks whether stderr is a terminal: under script(1) it is, in a file not.
  const Result onTerminal = Shell(
      dir, "script -qec " + Quote("export TERM=xterm; \"$BATCH\" --dry-run " + Quote(dir.path().string())) + " /dev/null");
  EXPECT_EQ(onTerminal.status, 0) << onTerminal.out;
  EXPECT_NE(onTerminal.out.find("\r\033[K1/2 " + dir / "b.bmp"), std::string::npos) << onTerminal.out;
  EXPECT_EQ(RunBatch(dir, {dir.path().string()}).err.find('\r'), std::string::npos);
}
#endif

// A JPEG cut off inside its data decodes (as the window decodes it, without a word); the batch
// program names it once, in German, and --strict makes it an error that writes nothing.
TEST(BatchOutput, damaged_jpeg_is_a_warning_and_with_strict_a_failure) {
  Folder dir("output-jpeg");
  PutScenario(dir.path(), "hafen");
  std::filesystem::remove(dir.path() / "hafen.bmp");
  std::vector<uint8_t> jpeg = Jpeg(64, 48);
  jpeg.resize(jpeg.size() * 2 / 3);
  dir.Put("hafen.jpg", jpeg);
  const std::string damage = dir / "hafen.jpg: Die JPEG-Datei endet vorzeitig";

  const Result strict = RunBatch(dir, {"--strict", dir / "hafen.jpg"});
  EXPECT_EQ(strict.status, 1);
  EXPECT_EQ(strict.out, "");
  EXPECT_EQ(strict.err.rfind(damage + " (--strict)\n1 Szenario: 0 umgewandelt, 1 fehlgeschlagen", 0), 0u) << strict.err;
  EXPECT_EQ(strict.err.find("Warnung"), std::string::npos) << strict.err;
  EXPECT_FALSE(fs::exists(dir.path() / "HAFEN##A.bmp"));

  const Result lenient = RunBatch(dir, {dir / "hafen.jpg"});
  EXPECT_EQ(lenient.status, 0);
  const std::string warning = dir / "hafen.jpg: Warnung: Die JPEG-Datei endet vorzeitig\n";
  EXPECT_EQ(lenient.err.rfind(warning + "1 Szenario: 1 umgewandelt", 0), 0u) << lenient.err;
  EXPECT_TRUE(fs::exists(dir.path() / "HAFEN##A.bmp"));

  dir.Put("ganz.jpg", Jpeg(64, 48));
  std::filesystem::copy_file(dir.path() / "hafen.qx1", dir.path() / "ganz.qx1");
  const Result clean = RunBatch(dir, {"--strict", dir / "ganz.jpg"});
  EXPECT_EQ(clean.status, 0) << clean.err;
  EXPECT_EQ(clean.err.find("Warnung"), std::string::npos);
}

TEST(BatchText, german_numbers) {
  const std::tuple<double, int, const char*> cases[] = {
      {4.2, 1, "4,2"}, {4.25, 1, "4,3"}, {0.04, 1, "0,0"},   {812.4, 0, "812"}, {1234, 0, "1.234"},
      {1234567.891, 2, "1.234.567,89"}, {0.999, 1, "1,0"}, {5, 2, "5,00"},  {999.96, 1, "1.000,0"},
  };
  for (const auto& [value, decimals, text] : cases) EXPECT_EQ(batch::GermanNumber(value, decimals), text) << value;
}

// Whatever the bytes of a name, the JSON text parses back to the same name, or for bytes that
// are no UTF-8 to the name with U+FFFD in their place.
TEST(BatchText, json_strings_parse_back) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain/Höhe.bmp", "plain/Höhe.bmp"},
      {"quote\" back\\slash\ttab\nnew\x01\x7f", "quote\" back\\slash\ttab\nnew\x01\x7f"},
      {"emoji \xF0\x9F\x8C\x8A", "emoji \xF0\x9F\x8C\x8A"},
      {"latin1 \xE4 end", "latin1 \xEF\xBF\xBD end"},
      {"cut \xC3", "cut \xEF\xBF\xBD"},
      {"overlong \xC0\xAF", "overlong \xEF\xBF\xBD\xEF\xBF\xBD"},
      {"surrogate \xED\xA0\x80", "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& [name, parsed] : cases) EXPECT_EQ(json::parse(batch::JsonString(name)), parsed) << name;
}

#ifndef _WIN32  // sh and xargs
// A shell word gives back the text exactly, through sh and through xargs alike.
TEST(BatchText, shell_words_survive_sh_and_xargs) {
  Folder dir("text-shell");
  const std::vector<std::string> texts{"/plain/path.bmp", "with space", "it's", "#hash", "$HOME", "a\"b", "x*y?",
                                       "-dash", "tab\there", "a\\b", "~user", "Höhe"};
  std::string words;
  for (const std::string& t : texts) words += batch::ShellWord(t) + " ";
  EXPECT_EQ(batch::ShellWord("/plain/path.bmp"), "/plain/path.bmp");
  const Result sh = Shell(dir, "printf '%s\\0' " + words);
  EXPECT_EQ(Split(sh.out, '\0'), texts);
  const Result xargs = Shell(dir, "printf '%s\\n' " + Quote(words) + " | xargs printf '%s\\0'");
  EXPECT_EQ(Split(xargs.out, '\0'), texts);
}
#endif
