// A run never destroys a source: re-runs, scenarios that would write the same files,
// outputs in another folder, and no replacing at all.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "batch_run.h"
#include "support/bmp_builder.h"

using namespace batch_test;

namespace {

// Mask strips in a 24-bit landscape whose name already has the derived form of an output.
void PutDerivedNamedScenario(const fs::path& folder) { PutScenario(folder, "HAFEN##N", 7); }

// A scenario NAME.bmp with keyed strips 1 and 2.
void PutKeyedScenario(const fs::path& folder, const std::string& name) {
  const fixture::Strip keyed{14, 6, clFuchsia, {0, 0, 1, 0},
                             [](int x, int y) { return (x + y) % 4 ? Land(x, y) : clFuchsia; }};
  auto put = [&](const std::string& file, const std::vector<uint8_t>& bytes) {
    std::ofstream(folder / file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  };
  put(name + ".bmp", fixture::Bmp24(30, 20, Land));
  put(name + ".qx1", fixture::Strip24(keyed));
  put(name + ".qx2", fixture::Strip24(keyed));
}

}  // namespace

// The first run converts HAFEN##N (masks) into HAFEN##A (keyed); converting HAFEN##A again
// would write HAFEN##N.* over the original masks. A second run over the folder skips every
// landscape that another one there could write, and leaves every file as it was.
TEST(BatchSafety, a_second_run_over_a_folder_leaves_the_originals_byte_identical) {
  Folder dir("safety-rerun");
  PutDerivedNamedScenario(dir.path());
  PutScenario(dir.path(), "berg");
  const auto originals = Tree(dir.path());

  const Result first = RunBatch(dir, {"-r", dir.path().string()});
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_NE(first.out.find(dir / "HAFEN##A.qx3"), std::string::npos);
  const auto afterFirst = Tree(dir.path());

  const Result second = RunBatch(dir, {"-r", "-j", "2", dir.path().string()});
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_TRUE(Tree(dir.path()) == afterFirst);
  for (const auto& [name, bytes] : originals) EXPECT_TRUE(afterFirst.at(name) == bytes) << name;
  EXPECT_NE(second.err.find(dir / "BERG###A.bmp: übersprungen, berg.bmp in diesem Ordner kann diese Datei schreiben\n"),
            std::string::npos)
      << second.err;
  EXPECT_NE(second.err.find(dir / "HAFEN##A.bmp: übersprungen"), std::string::npos) << second.err;
  // The two derived names could write each other: neither is converted in folder mode.
  EXPECT_NE(second.err.find(dir / "HAFEN##N.bmp: übersprungen, HAFEN##A.bmp"), std::string::npos) << second.err;
  EXPECT_EQ(second.out, dir / "BERG###A.bmp\n" + dir / "BERG###A.qx1\n" + dir / "BERG###A.qx3\n");
}

TEST(BatchSafety, scenarios_of_one_run_never_write_the_same_file_or_another_ones_input) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> put;
    std::vector<std::string> args;          // names in the folder, in input order ("." the folder)
    size_t scenarios;                       // how many the run converts or fails
    std::string error;                      // the later scenario's message, after the folder
    std::vector<std::string> untouched;     // files whose bytes stay as they were
  };
  const Case cases[] = {
      {"two landscapes with one output name",
       [](const fs::path& d) {
         PutScenario(d, "LANDSCHAFT1", 1);
         PutScenario(d, "LANDSCHAFT2", 2);
         PutScenario(d, "hafen");
       },
       {"LANDSCHAFT1.bmp", "LANDSCHAFT2.bmp", "hafen.bmp"}, 3,
       "/LANDSCHAFT2.bmp: %/LANDSC#A.bmp schreibt schon das Szenario %/LANDSCHAFT1.bmp",
       {}},
      {"an output that is the landscape of another scenario",
       [](const fs::path& d) {
         PutScenario(d, "hafen", 1);
         PutKeyedScenario(d, "HAFEN##A");  // converts to HAFEN##N
       },
       {"hafen.bmp", "HAFEN##A.bmp"}, 2,
       "/hafen.bmp: würde %/HAFEN##A.bmp schreiben, eine Eingabe des Szenarios %/HAFEN##A.bmp",
       {"HAFEN##A.bmp", "HAFEN##A.qx1", "HAFEN##A.qx2"}},
      // "_" writes its outputs under the name "A": a.bmp in the folder has mask strips as "_"
      // has, so it is no earlier output of "_" but a scenario of its own.
      {"a folder whose landscape's output name is another landscape",
       [](const fs::path& d) {
         PutScenario(d, "a", 1);
         PutScenario(d, "_", 2);
       },
       {"."}, 2, "/./_.bmp: würde %/./a.bmp schreiben, eine Eingabe des Szenarios %/./a.bmp",
       {"a.bmp", "a.qx1", "a.qx3", "_.bmp", "_.qx1", "_.qx3"}},
      {"an output that is a hard link of another scenario's strip",
       [](const fs::path& d) {
         PutScenario(d, "hafen", 1);
         PutScenario(d, "berg", 2);
         fs::create_hard_link(d / "berg.qx1", d / "HAFEN##A.qx1");
       },
       {"hafen.bmp", "berg.bmp"}, 2,
       "/hafen.bmp: würde %/HAFEN##A.qx1 schreiben, dieselbe Datei wie %/berg.qx1, eine Eingabe des Szenarios "
       "%/berg.bmp",
       {"berg.qx1", "HAFEN##A.qx1"}},
  };
  for (const Case& c : cases) {
    Folder dir("safety-collide");
    c.put(dir.path());
    const auto before = Tree(dir.path());
    std::vector<std::string> args{"-j", "2"};
    for (const std::string& a : c.args) args.push_back(dir / a);
    const Result r = RunBatch(dir, args);
    EXPECT_EQ(r.status, 1) << c.what;
    std::string error = Native(c.error);
    for (size_t at; (at = error.find('%')) != std::string::npos;) error.replace(at, 1, dir.path().string());
    EXPECT_NE(r.err.find(dir.path().string() + error + "\n"), std::string::npos) << c.what << "\n" << r.err;
    EXPECT_NE(r.err.find(std::to_string(c.scenarios) + " Szenarien: " + std::to_string(c.scenarios - 1) +
                         " umgewandelt, 1 fehlgeschlagen"),
              std::string::npos)
        << c.what << "\n" << r.err;
    const auto after = Tree(dir.path());
    for (const std::string& name : c.untouched) EXPECT_TRUE(after.at(name) == before.at(name)) << c.what << ": " << name;
  }

  // The earlier scenario's files are the ones written, whatever -j does.
  Folder alone("safety-collide-alone"), both("safety-collide-both");
  PutScenario(alone.path(), "LANDSCHAFT1", 1);
  PutScenario(both.path(), "LANDSCHAFT1", 1);
  PutScenario(both.path(), "LANDSCHAFT2", 2);
  ASSERT_EQ(RunBatch(alone, {alone.path().string()}).status, 0);
  ASSERT_EQ(RunBatch(both, {"-j", "2", both.path().string()}).status, 1);
  for (const char* name : {"LANDSC#A.bmp", "LANDSC#A.qx1", "LANDSC#A.qx3"})
    EXPECT_TRUE(alone.Get(name) == both.Get(name)) << name;
}

#ifndef _WIN32  // a POSIX shell (cd), and folders whose names differ only in case
// Files are told apart by what they are: one scenario named twice is converted once, a hard
// link under another name is a scenario of its own, and folders whose names differ only in
// case are two folders.
TEST(BatchSafety, files_are_told_apart_by_device_and_inode) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> put;
    std::string commandLine;             // % is the folder
    std::vector<std::string> written;    // the paths printed, relative to the folder
    std::string summary;
  } cases[] = {
      {"a landscape and its folder", [](const fs::path& d) { PutScenario(d, "hafen"); }, "exec \"$BATCH\" %/hafen.bmp %",
       {"HAFEN##A.bmp", "HAFEN##A.qx1", "HAFEN##A.qx3"}, "1 Szenario: 1 umgewandelt, 0 fehlgeschlagen"},
      {"one path relative and absolute", [](const fs::path& d) { PutScenario(d, "hafen"); },
       "cd % && exec \"$BATCH\" %/hafen.bmp ./hafen.bmp %/./HAFEN.BMP",
       {"HAFEN##A.bmp", "HAFEN##A.qx1", "HAFEN##A.qx3"}, "1 Szenario: 1 umgewandelt, 0 fehlgeschlagen"},
      {"a hard link under another name is a scenario of its own",
       [](const fs::path& d) {
         PutScenario(d, "hafen");
         fs::create_hard_link(d / "hafen.bmp", d / "meer.bmp");
         fs::copy_file(d / "hafen.qx1", d / "meer.qx1");
       },
       "exec \"$BATCH\" %/hafen.bmp %/meer.bmp",
       {"HAFEN##A.bmp", "HAFEN##A.qx1", "HAFEN##A.qx3", "MEER###A.bmp", "MEER###A.qx1"},
       "2 Szenarien: 2 umgewandelt, 0 fehlgeschlagen"},
      {"folders differing only in case",
       [](const fs::path& d) {
         PutScenario(d / "scen", "hafen", 1);
         PutScenario(d / "SCEN", "hafen", 2);
       },
       "exec \"$BATCH\" -j 2 %/scen/hafen.bmp %/SCEN/hafen.bmp",
       {"scen/HAFEN##A.bmp", "scen/HAFEN##A.qx1", "scen/HAFEN##A.qx3", "SCEN/HAFEN##A.bmp", "SCEN/HAFEN##A.qx1",
        "SCEN/HAFEN##A.qx3"},
       "2 Szenarien: 2 umgewandelt, 0 fehlgeschlagen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Folder dir("safety-identity");
    c.put(dir.path());
    const auto before = Tree(dir.path());
    std::string line = c.commandLine;
    for (size_t at; (at = line.find('%')) != std::string::npos;) line.replace(at, 1, Quote(dir.path().string()));
    const Result r = Shell(dir, line);
    EXPECT_EQ(r.status, 0) << r.err;
    std::string expected;
    for (const std::string& w : c.written) expected += dir / w + "\n";
    EXPECT_EQ(r.out, expected);
    EXPECT_NE(r.err.find(c.summary), std::string::npos) << r.err;
    // Every input keeps its bytes; the two scenarios in SCEN/ and scen/ wrote their own strips.
    const auto after = Tree(dir.path());
    for (const auto& [name, bytes] : before)
      if (name.find('#') == std::string::npos) {
        EXPECT_TRUE(after.at(name) == bytes) << name;
      }
    if (after.count("SCEN/HAFEN##A.qx1")) {
      EXPECT_NE(after.at("SCEN/HAFEN##A.qx1"), after.at("scen/HAFEN##A.qx1"));
    }
  }
}
#endif

// A scenario is one unit: one that fails writes nothing, leaves an earlier set byte for
// byte, names the real file that failed, and its dry run fails the same way, listing no
// outputs. The files are spelt in mixed case, as a copied-over folder often has them.
TEST(BatchSafety, a_failing_scenario_writes_nothing_and_its_dry_run_fails_alike) {
  const std::vector<uint8_t> damaged = {'X', 'X', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  struct Case {
    const char* what;
    std::function<void(const Folder&)> spoil;
    std::string named;    // the file the message names, as it is on disk
    std::string message;  // after "<named>: "
  } cases[] = {
      {"damaged strip 3 of 5", [&](const Folder& d) { d.Put("Hafen.QX3", damaged); }, "Hafen.QX3",
       "Bitmap ist ungültig"},
      {"a landscape depth the keyed strips cannot take",
       [](const Folder& d) { d.Put("Hafen.bmp", bmptest::BitFields32(30, 20)); },
       "Hafen.bmp", "Ungültiges Pixel-Format"},
      {"a read-only output",
       [](const Folder& d) {
         d.Put("HAFEN##A.qx4", {'r', 'o'});
         ::chmod((d / "HAFEN##A.qx4").c_str(), 0444);
       },
       "HAFEN##A.qx4", "Datei \"%/HAFEN##A.qx4\" kann nicht erstellt werden. Zugriff verweigert"},
  };
  for (const bool earlierSet : {false, true}) {
    for (const Case& c : cases) {
      for (const bool dryRun : {false, true}) {
        SCOPED_TRACE(std::string(c.what) + (earlierSet ? ", earlier set" : "") + (dryRun ? ", dry run" : ""));
        Folder dir("safety-unit");
        dir.Put("Hafen.bmp", fixture::Bmp24(30, 20, Land));
        const fixture::Strip strip{14, 6, clBlack, {0, 0, 0, 2}, [](int x, int y) { return (x + y) % 3 ? clWhite : clBlack; }};
        for (const char* name : {"hafen.qx1", "HAFEN.qx2", "Hafen.QX3", "hafen.qx4", "hafen.QX5"})
          dir.Put(name, fixture::MaskStrip1(strip));
        if (earlierSet)
          for (const char* name : {"HAFEN##A.bmp", "HAFEN##A.qx1", "HAFEN##A.qx2", "HAFEN##A.qx3", "HAFEN##A.qx5"})
            dir.Put(name, {'a', 'l', 't'});
        c.spoil(dir);
        const auto before = Tree(dir.path());
        std::vector<std::string> args{"--json", dir / "Hafen.bmp"};
        if (dryRun) args.insert(args.begin(), "--dry-run");
        const Result r = RunBatch(dir, args);
        EXPECT_EQ(r.status, 1) << r.err;
        std::string message = Native(c.message);
        if (const size_t at = message.find('%'); at != std::string::npos) message.replace(at, 1, dir.path().string());
        const nlohmann::json outcome = nlohmann::json::parse(r.out);
        EXPECT_EQ(outcome["error"], dir / c.named + ": " + message);
        EXPECT_TRUE(fs::exists(dir / c.named)) << "the message names a file that is not there";
        EXPECT_EQ(outcome["outputs"].size(), 0u);
        EXPECT_TRUE(Tree(dir.path()) == before);
        EXPECT_EQ(dir.Names().size(), before.size()) << "a file was left over";
      }
    }
  }
}

// With -o and -r the outputs go below the output folder in the structure of the source tree,
// byte for byte what a run beside the sources writes, and the source tree stays as it was;
// an output folder inside the source tree is not searched on the next run.
TEST(BatchSafety, output_dir_keeps_the_structure_and_never_touches_the_sources) {
  Folder dir("safety-outdir"), beside("safety-outdir-beside");
  for (const fs::path& root : {dir.path() / "quelle", beside.path()}) {
    PutScenario(root, "meer");
    PutScenario(root / "a", "hafen");
    PutScenario(root / "b/c", "berg");
  }
  const auto sources = Tree(dir.path() / "quelle");
  ASSERT_EQ(RunBatch(beside, {"-r", beside.path().string()}).status, 0);

  const std::string out = dir / "ziel";
  const Result r = RunBatch(dir, {"-r", "-j", "2", "-o", out, dir / "quelle"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Tree(dir.path() / "quelle") == sources);
  std::map<std::string, std::string> expected;
  for (const auto& [name, bytes] : Tree(beside.path()))
    if (name.find('#') != std::string::npos) expected[name] = bytes;
  EXPECT_TRUE(Tree(out) == expected);
  EXPECT_NE(r.out.find(out + Native("/b/c/BERG###A.qx3\n")), std::string::npos) << r.out;

  // The output folder inside the searched tree: a second run finds the same three scenarios.
  const std::string inside = dir / "quelle/ausgabe";
  const Result once = RunBatch(dir, {"-r", "-o", inside, dir / "quelle"});
  const Result twice = RunBatch(dir, {"-r", "-o", inside, dir / "quelle"});
  EXPECT_EQ(once.status, 0) << once.err;
  EXPECT_EQ(twice.status, 0) << twice.err;
  EXPECT_EQ(once.out, twice.out);
  EXPECT_FALSE(fs::exists(inside + "/ausgabe"));
  EXPECT_NE(twice.err.find("3 Szenarien: 3 umgewandelt"), std::string::npos) << twice.err;

  // The output folder is the source folder: a scenario never writes its own sources there.
  PutScenario(dir.path() / "flach", "HAFEN##A", 3);
  const auto flat = Tree(dir.path() / "flach");
  const Result own = RunBatch(dir, {"-o", dir / "flach", dir / Native("flach/HAFEN##A.bmp")});
  EXPECT_EQ(own.status, 1);
  EXPECT_NE(own.err.find("würde seine eigene Quelle " + dir / Native("flach/HAFEN##A.bmp schreiben")), std::string::npos)
      << own.err;
  EXPECT_TRUE(Tree(dir.path() / "flach") == flat);
}

TEST(BatchSafety, no_clobber_fails_before_writing_anything) {
  struct Case {
    const char* what;
    std::function<void(const Folder&)> existing;
    std::string named;  // the existing entry the message names
  };
  const Case cases[] = {
      {"an output strip", [](const Folder& d) { d.Put("HAFEN##A.qx3", {'a', 'l', 't'}); }, "HAFEN##A.qx3"},
      {"an output in another letter case", [](const Folder& d) { d.Put("hafen##a.QX3", {'a', 'l', 't'}); },
       "hafen##a.QX3"},
#ifndef _WIN32  // links are for administrators there
      {"a dangling link named like the landscape output",
       [](const Folder& d) { fs::create_symlink("nirgends", d.path() / "HAFEN##A.bmp"); }, "HAFEN##A.bmp"},
#endif
  };
  for (const Case& c : cases) {
    Folder dir("safety-noclobber");
    PutScenario(dir.path(), "hafen");
    c.existing(dir);
    const auto before = dir.Names();
    const auto beforeBytes = Tree(dir.path());
    const Result r = RunBatch(dir, {"--no-clobber", dir / "hafen.bmp"});
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(r.out, "") << c.what;
    EXPECT_NE(r.err.find(dir / "hafen.bmp: " + dir / c.named + " gibt es schon (--no-clobber)\n"), std::string::npos)
        << c.what << "\n" << r.err;
    EXPECT_EQ(dir.Names(), before) << c.what;
    EXPECT_TRUE(Tree(dir.path()) == beforeBytes) << c.what;
    // Without -n the same run replaces it.
    EXPECT_EQ(RunBatch(dir, {dir / "hafen.bmp"}).status, 0) << c.what;
  }
}
