// Folders prepared as an attacker or an unlucky user would: links and special files where the
// scenario's files belong, names that differ only in letter case, saves running at the same
// time, saves killed half-way, folders without write permission and very long names.

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <sstream>
#include <thread>

#include "child_process.h"
#include "files/files.h"
#include "hostile_folder.h"
#include "tree_snapshot.h"

using namespace hostile;
using namespace std::chrono_literals;

namespace {

const std::vector<std::string> kHafen = {"hafen.bmp", "hafen.qx1", "hafen.qx2", "hafen.qx3"};
const std::vector<std::string> kHafenOutputs = {"HAFEN##A.bmp", "HAFEN##A.qx1", "HAFEN##A.qx2", "HAFEN##A.qx3"};

std::set<std::string> In(const std::string& dir, const std::vector<std::string>& names) {
  std::set<std::string> paths;
  for (const std::string& n : names) paths.insert(dir + "/" + n);
  return paths;
}

using HostileFolders = HostileFolder;

}  // namespace

TEST_F(HostileFolders, outputs_that_are_links_are_replaced_never_written_through) {
  struct Case {
    const char* what;
    std::function<void(HostileFolders&)> prepare;
  } cases[] = {
      {"link to a dot-file outside the folder",
       [](HostileFolders& t) {
         t.Put("outside/.profile", "export PATH");
         fs::create_symlink("../outside/.profile", t.Path("scen/HAFEN##A.bmp"));
       }},
      {"link to a FIFO",
       [](HostileFolders& t) {
         fs::create_directories(t.Path("outside"));
         ASSERT_EQ(::mkfifo(t.Path("outside/pipe").c_str(), 0644), 0);
         fs::create_symlink("../outside/pipe", t.Path("scen/HAFEN##A.qx1"));
       }},
      {"link to one of the scenario's own sources",
       [](HostileFolders& t) { fs::create_symlink("hafen.qx3", t.Path("scen/HAFEN##A.qx2")); }},
      {"dangling link", [](HostileFolders& t) { fs::create_symlink("nowhere/at/all", t.Path("scen/HAFEN##A.qx3")); }},
      {"hard link of a file outside",
       [](HostileFolders& t) {
         t.Put("outside/kept", "a file with two names");
         fs::create_hard_link(t.Path("outside/kept"), t.Path("scen/HAFEN##A.qx1"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clear(root_);
    PutScenario("scen", "hafen");
    const auto expected = CleanRun("scen", "hafen.bmp", kHafen);
    c.prepare(*this);
    const Snapshot before = Take(root_);

    const Outcome run = RunBatch({Path("scen/hafen.bmp")});
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.err;

    // Only the four outputs changed: the file outside, the FIFO, strip 3 and the other name
    // of the hard link are as they were, and each output is the file a clean save writes.
    EXPECT_EQ(Changed(before, Take(root_)), In("scen", kHafenOutputs));
    for (const auto& [name, bytes] : expected) {
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Path("scen/" + name)))) << name;
      EXPECT_TRUE(Get("scen/" + name) == bytes) << name;
    }
  }
}

TEST_F(HostileFolders, special_files_as_inputs_fail_at_once_or_are_passed_over) {
  const std::string notAFile = " kann nicht geöffnet werden. Die Datei ist keine gewöhnliche Datei";
  struct Case {
    const char* fifo;     // the scenario file that is a FIFO
    std::string message;  // "" when the save completes
    std::vector<std::string> outputs;
  } cases[] = {
      // Each named as it is on disk.
      {"hafen.bmp", "Datei " + Path("scen/hafen.bmp") + notAFile, {}},
      {"hafen.qx1", "Datei " + Path("scen/hafen.qx1") + notAFile, {}},
      // A strip 2..9 that is no file cannot hold a strip: it is passed over like a missing one.
      {"hafen.qx2", "", {"HAFEN##A.bmp", "HAFEN##A.qx1", "HAFEN##A.qx3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fifo);
    Clear(root_);
    PutScenario("scen", "hafen");
    fs::remove(Path("scen/") + c.fifo);
    ASSERT_EQ(::mkfifo(Path(std::string("scen/") + c.fifo).c_str(), 0644), 0);
    const Snapshot before = Take(root_);

    const Outcome run = RunBatch({Path("scen/hafen.bmp")});
    ASSERT_FALSE(run.timedOut) << "opening the FIFO waited for a writer";
    if (c.message.empty()) {
      EXPECT_EQ(run.exitCode, 0) << run.err;
    } else {
      EXPECT_NE(run.exitCode, 0);
      EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    EXPECT_EQ(Changed(before, Take(root_)), In("scen", c.outputs));
  }
}

TEST_F(HostileFolders, the_chosen_file_and_its_folder_are_the_ones_used_whatever_else_differs_only_in_case) {
  struct Case {
    const char* what;
    std::function<void(HostileFolders&)> prepare;
    std::string chosen;  // below the root
    std::string cleanDir;
    std::vector<std::string> cleanSources;
  } cases[] = {
      {"an empty folder SCEN beside scen", [](HostileFolders& t) {
         t.PutScenario("scen", "hafen");
         fs::create_directories(t.Path("SCEN"));
       }, "scen/hafen.bmp", "scen", kHafen},
      {"a folder SCEN with a scenario of its own", [](HostileFolders& t) {
         t.PutScenario("scen", "hafen");
         t.PutScenario("SCEN", "HAFEN", 2, 60, 40, ".BMP", 9);
       }, "scen/hafen.bmp", "scen", kHafen},
      {"Hafen.bmp chosen beside HAFEN.BMP", [](HostileFolders& t) {
         t.PutScenario("scen", "Hafen", 3);
         t.PutScenario("scen", "HAFEN", 3, 60, 40, ".BMP", 9);
       }, "scen/Hafen.bmp", "scen", {"Hafen.bmp", "Hafen.qx1", "Hafen.qx2", "Hafen.qx3"}},
      {"HAFEN.BMP chosen beside Hafen.bmp", [](HostileFolders& t) {
         t.PutScenario("scen", "Hafen", 3);
         t.PutScenario("scen", "HAFEN", 3, 60, 40, ".BMP", 9);
       }, "scen/HAFEN.BMP", "scen", {"HAFEN.BMP", "HAFEN.qx1", "HAFEN.qx2", "HAFEN.qx3"}},
  };
  // The window's engine, and the batch program given the file, planning it, or finding it in
  // its folder: each must keep to the chosen file's folder.
  enum class By { engine, batch, batchDryRun, batchFolder };
  for (const Case& c : cases)
    for (By by : {By::engine, By::batch, By::batchDryRun, By::batchFolder}) {
    // Two scenarios in one folder that write the same files are refused in folder mode.
    if (by == By::batchFolder && c.cleanSources != kHafen) continue;
    SCOPED_TRACE(std::string(c.what) + ", run " + std::to_string(int(by)));
    Clear(root_);
    c.prepare(*this);
    const auto expected = CleanRun(c.cleanDir, fs::path(c.chosen).filename().string(), c.cleanSources);
    const Snapshot before = Take(root_);

    if (by == By::engine) {
      EXPECT_EQ(Convert(Path(c.chosen)), "");
    } else {
      std::vector<std::string> args{Path(c.chosen)};
      if (by == By::batchDryRun) args.insert(args.begin(), "--dry-run");
      if (by == By::batchFolder) args = {Path(c.cleanDir)};
      const Outcome run = RunBatch(args);
      EXPECT_EQ(run.exitCode, 0) << run.err;
      // Every file named (written or planned) lies in the chosen file's folder.
      std::istringstream lines(run.out);
      for (std::string line; std::getline(lines, line);)
        EXPECT_EQ(line.rfind(Path(c.cleanDir) + "/", 0), 0u) << line << " (not in " << Path(c.cleanDir) << ")";
      if (by == By::batchDryRun) {
        EXPECT_EQ(Changed(before, Take(root_)), std::set<std::string>{});
        continue;
      }
      if (by == By::batchFolder) continue;  // the folder holds more than the chosen scenario
    }

    // The outputs are those of the chosen scenario alone, in the chosen file's folder, and
    // nothing else changed (the other folder and the other scenario included).
    std::vector<std::string> names;
    for (const auto& [name, bytes] : expected) {
      names.push_back(name);
      EXPECT_TRUE(Get(c.cleanDir + "/" + name) == bytes) << name;
    }
    EXPECT_EQ(Changed(before, Take(root_)), In(c.cleanDir, names));
    }
}

TEST_F(HostileFolders, strips_spelt_in_another_case_than_the_landscape_are_still_found) {
  PutScenario("scen", "hafen", 0);
  Put("scen/HAFEN.QX1", MaskStrip(1, 50));
  Put("scen/Hafen.Qx2", MaskStrip(2, 50));
  EXPECT_EQ(Convert(Path("scen/hafen.bmp")), "");
  EXPECT_EQ(Names(root_ / "scen"), (std::set<std::string>{"HAFEN##A.bmp", "HAFEN##A.qx1", "HAFEN##A.qx2",
                                                           "HAFEN.QX1", "Hafen.Qx2", "hafen.bmp"}));
}

TEST_F(HostileFolders, saves_of_two_processes_sharing_files_end_as_if_run_one_after_the_other) {
  struct Case {
    const char* what;
    std::function<void(HostileFolders&)> prepare;
    std::vector<std::string> first, second;  // the two processes' arguments; "@x" is Path("x")
  } cases[] = {
      // Both convert the same scenario in place: the strips must not be converted twice.
      {"one scenario saved in place", [](HostileFolders& t) { t.PutScenario("scen", "HAFEN##A", 6, 300, 200); },
       {"@scen/HAFEN##A.bmp"}, {"@scen/HAFEN##A.bmp"}},
      // Two scenarios whose output names are the same: one complete set or the other, never mixed.
      {"two scenarios with one output name", [](HostileFolders& t) {
         t.PutScenario("scen", "LANDSCHAFT1", 6, 300, 200);
         t.PutScenario("scen", "LANDSCHAFT2", 6, 300, 200, ".bmp", 5);
       }, {"@scen/LANDSCHAFT1.bmp"}, {"@scen/LANDSCHAFT2.bmp"}},
      // Two source folders written into one output folder: the lock is taken on the folder
      // written, so the two sets never mix there.
      {"two sources into one output folder", [](HostileFolders& t) {
         t.PutScenario("a", "hafen", 6, 300, 200);
         t.PutScenario("b", "hafen", 6, 300, 200, ".bmp", 5);
       }, {"-o", "@out", "@a/hafen.bmp"}, {"-o", "@out", "@b/hafen.bmp"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // What the two give when run one after the other, in either order.
    std::vector<Snapshot> serial;
    const auto args = [this](std::vector<std::string> list) {
      for (std::string& a : list)
        if (a[0] == '@') a = Path(a.substr(1));
      return list;
    };
    for (const auto& [a, b] : {std::pair(c.first, c.second), std::pair(c.second, c.first)}) {
      Clear(root_);
      c.prepare(*this);
      ASSERT_EQ(RunBatch(args(a)).exitCode, 0);
      ASSERT_EQ(RunBatch(args(b)).exitCode, 0);
      serial.push_back(Take(root_));
    }
    for (int round = 0; round < 6; ++round) {
      SCOPED_TRACE(round);
      Clear(root_);
      c.prepare(*this);
      Child one(BatchProgram(args(c.first)));
      Child two(BatchProgram(args(c.second)));
      const Outcome a = one.Wait(), b = two.Wait();
      ASSERT_FALSE(a.timedOut || b.timedOut);
      EXPECT_EQ(a.exitCode, 0) << a.err;
      EXPECT_EQ(b.exitCode, 0) << b.err;
      const Snapshot after = Take(root_);
      EXPECT_TRUE(after == serial[0] || after == serial[1])
          << "changed against the serial runs: " << Changed(serial[0], after).size() << " / "
          << Changed(serial[1], after).size();
    }
  }
}

// The folder held is the one written: the scenario's own, or the output folder.
TEST_F(HostileFolders, a_save_waits_while_another_process_holds_the_folder_it_writes) {
  struct Case {
    std::vector<std::string> args;
    std::string written;  // the folder written
  } cases[] = {{{Path("scen/hafen.bmp")}, "scen"}, {{"-o", Path("out"), Path("scen/hafen.bmp")}, "out"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    Clear(root_);
    PutScenario("scen", "hafen");
    fs::create_directories(Path("out"));
    const int folder = ::open(Path(c.written).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    ASSERT_EQ(::flock(folder, LOCK_EX), 0);
    Child save(BatchProgram(c.args));
    std::this_thread::sleep_for(400ms);
    EXPECT_FALSE(fs::exists(Path(c.written + "/HAFEN##A.bmp"))) << "wrote while the folder was held";
    ::close(folder);  // gives the lock back
    const Outcome run = save.Wait();
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(fs::exists(Path(c.written + "/HAFEN##A.qx3")));
  }
}

TEST_F(HostileFolders, a_save_started_in_the_middle_of_a_save_of_the_same_window_does_not_wait_for_itself) {
  PutScenario("scen", "hafen");
  Child window([this] {
    scenario::Scenario s;
    scenario::RunLog w;
    int nested = 0;
    w.onStripStep = [&] {
      if (nested++ == 0) scenario::Save(s, w);  // the save button pressed again while saving
    };
    try {
      scenario::Load(s, w, scenario::MakePlan(Path("scen/hafen.bmp")));
      scenario::Save(s, w);
    } catch (const Exception&) {
      return 1;
    }
    return 0;
  });
  const Outcome run = window.Wait(20s);
  ASSERT_FALSE(run.timedOut) << "the nested save waited for the outer one";
  EXPECT_EQ(run.exitCode, 0);
}

TEST_F(HostileFolders, killed_saves_leave_each_file_old_or_complete_and_the_next_save_no_temporary_file) {
  PutScenario("scen", "hafen", 9, 1200, 900);
  std::vector<std::string> sources{"hafen.bmp"}, outputs{"HAFEN##A.bmp"};
  for (char n = '1'; n <= '9'; ++n) {
    sources.push_back(std::string("hafen.qx") + n);
    outputs.push_back(std::string("HAFEN##A.qx") + n);
  }
  const auto complete = CleanRun("scen", "hafen.bmp", sources);
  for (const std::string& o : outputs) Put("scen/" + o, "old");
  std::set<std::string> expectedNames(sources.begin(), sources.end());
  expectedNames.insert(outputs.begin(), outputs.end());

  struct Case {
    const char* what;
    std::chrono::milliseconds killAfter;  // SIGKILL after this long; 0: none
    ChildSettings settings;
  } cases[] = {
      {"SIGKILL at once", 1ms, {}},       {"SIGKILL after 15 ms", 15ms, {}}, {"SIGKILL after 40 ms", 40ms, {}},
      {"SIGKILL after 90 ms", 90ms, {}},  {"SIGKILL after 200 ms", 200ms, {}},
      {"SIGXFSZ: file size limit below the landscape", 0ms, {1 << 20, std::nullopt, {}, std::nullopt}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Child save(BatchProgram({Path("scen/hafen.bmp")}), c.settings);
    if (c.killAfter.count() > 0) {
      std::this_thread::sleep_for(c.killAfter);
      save.Kill(SIGKILL);
    }
    const Outcome run = save.Wait();
    ASSERT_FALSE(run.timedOut);
    for (const std::string& o : outputs) {
      const std::string now = Get("scen/" + o);
      EXPECT_TRUE(now == "old" || now == complete.at(o)) << o << " is neither old nor complete";
    }
  }
  const Outcome last = RunBatch({Path("scen/hafen.bmp")});
  EXPECT_EQ(last.exitCode, 0) << last.err;
  EXPECT_EQ(Names(root_ / "scen"), expectedNames) << "a temporary file was left";
  for (const std::string& o : outputs) EXPECT_TRUE(Get("scen/" + o) == complete.at(o)) << o;
}

// A file written in place could not be put back when a later file fails, so a save into a
// folder the user may not write fails before it writes anything: the dry run says so too.
// An output that is a hard link of an input is so never written through.
TEST_F(HostileFolders, a_folder_without_write_permission_fails_the_save_before_anything_is_written) {
  const uid_t nobody = 65534;
  struct Case {
    const char* what;
    std::function<void(HostileFolders&)> prepare;
    std::string failing;  // the output the message names
  } cases[] = {
      {"every output exists and is writable", [](HostileFolders&) {}, "HAFEN##A.bmp"},
      {"an output is a hard link of an input",
       [](HostileFolders& t) {
         fs::remove(t.Path("scen/HAFEN##A.bmp"));
         fs::create_hard_link(t.Path("scen/hafen.bmp"), t.Path("scen/HAFEN##A.bmp"));
       },
       "HAFEN##A.bmp"},
      {"an output is missing", [](HostileFolders& t) { fs::remove(t.Path("scen/HAFEN##A.qx3")); }, "HAFEN##A.bmp"},
  };
  for (const Case& c : cases) {
    for (const bool dryRun : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (dryRun ? ", dry run" : ""));
      Clear(root_);
      PutScenario("scen", "hafen");
      for (const std::string& o : kHafenOutputs) Put("scen/" + o, "old");
      c.prepare(*this);
      // Root may write to any folder: the save then runs as an ordinary user who owns the files.
      ChildSettings settings;
      if (::geteuid() == 0) {
        settings.user = nobody;
        for (const auto& e : fs::recursive_directory_iterator(root_))
          ASSERT_EQ(::lchown(e.path().c_str(), nobody, nobody), 0) << e.path();
        ASSERT_EQ(::chown(root_.c_str(), nobody, nobody), 0);
      }
      ::chmod(Path("scen").c_str(), 0555);
      const Snapshot before = Take(root_);

      std::vector<std::string> args{Path("scen/hafen.bmp")};
      if (dryRun) args.insert(args.begin(), "--dry-run");
      const Outcome run = RunBatch(args, settings);
      ASSERT_FALSE(run.timedOut);
      EXPECT_EQ(run.exitCode, 1) << run.err;
      const std::string failing = Path("scen/" + c.failing);
      EXPECT_NE(run.err.find(failing + ": Datei \"" + failing + "\" kann nicht erstellt werden. Zugriff verweigert\n"),
                std::string::npos)
          << run.err;
      EXPECT_TRUE(Changed(before, Take(root_)).empty());
      ::chmod(Path("scen").c_str(), 0755);
    }
  }
}

TEST_F(HostileFolders, output_names_of_up_to_255_bytes_are_written) {
  for (const size_t length : {248u, 251u, 255u}) {
    SCOPED_TRACE(length);
    Clear(root_);
    // A name part ending in "#N" keeps its length: the outputs are as long as the sources.
    const std::string part = std::string(length - 4 - 2, 'H') + "#N";
    PutScenario("scen", part, 2);
    const std::string out = part.substr(0, part.size() - 1) + "A";
    ASSERT_EQ((out + ".qx1").size(), length);
    EXPECT_EQ(Convert(Path("scen/" + part + ".bmp")), "");
    for (const char* ext : {".bmp", ".qx1", ".qx2"}) EXPECT_TRUE(fs::is_regular_file(Path("scen/" + out + ext))) << ext;
    EXPECT_EQ(Names(root_ / "scen").size(), 6u) << "a temporary file was left";
  }
}

TEST_F(HostileFolders, a_save_finding_its_scenario_saved_in_place_by_another_since_its_load_loads_it_again) {
  const std::string chosen = Path("scen/HAFEN##A.bmp");
  // The two saves one after the other: the second finds keyed strips and writes masks.
  PutScenario("scen", "HAFEN##A");
  ASSERT_EQ(Convert(chosen), "");
  ASSERT_EQ(Convert(chosen), "");
  const Snapshot serial = Take(root_);
  ASSERT_TRUE(serial.count("scen/HAFEN##N.qx1"));

  Clear(root_);
  PutScenario("scen", "HAFEN##A");
  scenario::Scenario s;
  scenario::RunLog window;
  scenario::Load(s, window, scenario::MakePlan(chosen));
  ASSERT_EQ(Convert(chosen), "");  // another saves the scenario in place meanwhile
  scenario::Save(s, window);
  EXPECT_TRUE(Take(root_) == serial) << Changed(serial, Take(root_)).size() << " entries differ";

  // The window's own saves are no change by another: a second save of the same window does
  // what the first did, once more (in the direction found at load), and loads nothing again.
  Clear(root_);
  PutScenario("scen", "HAFEN##A");
  scenario::Scenario own;
  scenario::Load(own, window, scenario::MakePlan(chosen));
  window.started.clear();
  scenario::Save(own, window);
  const std::vector<std::string> firstSave = window.started;  // judged, written, named; nothing read
  window.started.clear();
  scenario::Save(own, window);
  EXPECT_EQ(window.started, firstSave) << "loaded again";
  EXPECT_EQ(Names(root_ / "scen").count("HAFEN##N.qx1"), 0u);
}
