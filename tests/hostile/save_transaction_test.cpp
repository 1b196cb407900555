// A save is one transaction to its last step: the batch program killed or failed at each call
// that decides what is on disk (every rename, link, unlink and sync, counted by a preloaded
// library, tests/faults/fault_shim.c), and what the next run finds; the checks the save and
// the dry run make before any rename; the metadata of the files it writes.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <fstream>

#include "child_process.h"
#include "files/folder_lock.h"
#include "files/save_journal.h"
#include "hostile_folder.h"
#include "tree_snapshot.h"

using namespace hostile;

namespace {

// The environment that loads the fault library into the child (the sanitizer runtime, where
// the program has one, is told not to insist on coming first).
ChildSettings WithFaults(long at, int err, const std::string& log = {}) {
  ChildSettings s;
  const char* asan = std::getenv("ASAN_OPTIONS");
  s.environment = {{"LD_PRELOAD", FAULT_SHIM},
                   {"VK_FAULT_AT", std::to_string(at)},
                   {"VK_FAULT_ERRNO", std::to_string(err)},
                   {"VK_FAULT_LOG", log},
                   {"ASAN_OPTIONS", std::string(asan ? asan : "") + ":verify_asan_link_order=0"}};
  return s;
}

// The number of the call that commits: the sync of the journal's mark, the save's last sync.
size_t CommitCall(const std::vector<std::string>& calls) {
  size_t commit = 0;
  for (size_t i = 0; i < calls.size(); ++i)
    if (calls[i] == "fsync") commit = i + 1;
  return commit;
}

bool HiddenEntryIn(const fs::path& folder) {
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().rfind(".vk", 0) == 0) return true;
  return false;
}

class SaveTransaction : public HostileFolder {
 protected:
  // The kinds of the calls a save makes, in order ("rename", "link", "unlink", "fsync").
  std::vector<std::string> CallsOf(const std::vector<std::string>& args) {
    const std::string log = Path("calls.log");
    const Outcome run = RunBatch(args, WithFaults(0, 0, log));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> kinds;
    std::ifstream in(log);
    for (std::string kind, time; in >> kind >> time;) kinds.push_back(kind);
    fs::remove(log);
    return kinds;
  }

  // Every file in the folder after a clean conversion of the folder's scenario, by name.
  std::map<std::string, std::string> Converted(const std::string& dir, const std::string& landscape) {
    const fs::path clean = root_.string() + "-converted";
    Clear(clean);
    fs::copy(root_ / dir, clean);
    EXPECT_EQ(Convert((clean / landscape).string()), "");
    std::map<std::string, std::string> files;
    for (const std::string& name : Names(clean)) {
      std::ifstream in(clean / name, std::ios::binary);
      files[name].assign(std::istreambuf_iterator<char>(in), {});
    }
    Clear(clean);
    return files;
  }

  // A scene prepared afresh, and what a clean save of it writes and which calls it makes.
  struct Traced {
    std::vector<std::string> args;
    std::map<std::string, std::string> clean;  // every file of scen/ after a clean save
    std::vector<std::string> calls;
    size_t commit = 0;  // the number of the call that commits
  };
  template <typename SceneT>
  Traced Trace(const SceneT& scene) {
    Clear(root_);
    scene.prepare(*this);
    Traced t;
    t.args = {Path("scen/" + scene.landscape)};
    t.clean = Converted("scen", scene.landscape);
    t.calls = CallsOf(t.args);
    t.commit = CommitCall(t.calls);
    EXPECT_GT(t.calls.size(), 10u);
    return t;
  }

  std::map<std::string, std::string> Files(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const std::string& name : Names(root_ / dir)) files[name] = Get(dir + "/" + name);
    return files;
  }

  // The names whose entries differ between the folder and the expected files ("" when none).
  std::string Differing(const std::string& dir, const std::map<std::string, std::string>& expected) {
    const std::map<std::string, std::string> now = Files(dir);
    std::string names;
    for (const auto& [name, bytes] : now)
      if (!expected.count(name) || expected.at(name) != bytes) names += " " + name;
    for (const auto& [name, bytes] : expected)
      if (!now.count(name)) names += " -" + name;
    return names;
  }
};

struct Scene {
  const char* what;
  std::function<void(SaveTransaction&)> prepare;
  std::string landscape;  // in scen/
};

const Scene kScenes[] = {
    // The inputs are the outputs: a half-done save would turn the direction of the next.
    {"a save in place", [](SaveTransaction& t) { t.PutScenario("scen", "HAFEN##A", 3); }, "HAFEN##A.bmp"},
    // Older outputs for some names, none for strip 3: backups and new names both.
    {"a save beside older outputs", [](SaveTransaction& t) {
       t.PutScenario("scen", "hafen", 3);
       for (const char* old : {"HAFEN##A.bmp", "HAFEN##A.qx1", "HAFEN##A.qx2"})
         t.Put(std::string("scen/") + old, std::string("alt ") + old);
     }, "hafen.bmp"},
};

}  // namespace

TEST_F(SaveTransaction, a_save_killed_at_any_step_is_undone_by_the_next_load_or_save) {
  for (const Scene& scene : kScenes) {
    SCOPED_TRACE(scene.what);
    const auto [args, clean, calls, commit] = Trace(scene);
    // Killed at the sync of the commit mark, the mark is written: the save stands, and a run
    // after it converts the saved set (in place: back again).
    ASSERT_EQ(RunBatch(args).exitCode, 0);
    const auto afterTwo = Files("scen");
    for (size_t at = 1; at <= calls.size(); ++at) {
      for (const bool byLoad : {true, false}) {
        SCOPED_TRACE(std::to_string(at) + ": killed at " + calls[at - 1] + (byLoad ? ", then a load" : ", then a run"));
        Clear(root_);
        scene.prepare(*this);
        const Snapshot before = Take(root_);
        const Outcome killed = RunBatch(args, WithFaults(long(at), 0));
        ASSERT_EQ(killed.signal, SIGKILL) << killed.err;
        const Snapshot left = Take(root_);
        if (HiddenEntryIn(root_ / "scen")) {
          // The dry run names the interrupted save and changes nothing.
          const Outcome dry = RunBatch({"--dry-run", args[0]});
          EXPECT_EQ(dry.exitCode, 1);
          EXPECT_NE(dry.err.find("unterbrochenes Speichern"), std::string::npos) << dry.err;
          EXPECT_TRUE(Take(root_) == left) << Changed(left, Take(root_)).size() << " entries changed";
        }
        if (byLoad) {
          // The next load, under the folder lock, finds the folder exactly as before; killed
          // past the commit, the save stands.
          scenario::Scenario s;
          scenario::RunLog window;
          EXPECT_EQ(test_support::ErrorOf([&] { scenario::Load(s, window, scenario::MakePlan(args[0])); }), "");
          if (at < commit) {
            const Snapshot after = Take(root_);
            EXPECT_TRUE(after == before) << "changed: " << *Changed(before, after).begin();
          } else {
            EXPECT_EQ(Differing("scen", clean), "");
          }
        }
        // And a run then does its own work: the clean conversion, nothing hidden left.
        const Outcome rerun = RunBatch(args);
        EXPECT_EQ(rerun.exitCode, 0) << rerun.err;
        EXPECT_EQ(Differing("scen", at < commit ? clean : afterTwo), "");
      }
    }
  }
}

TEST_F(SaveTransaction, a_step_that_fails_before_the_commit_leaves_every_output_as_it_was) {
  for (const Scene& scene : kScenes) {
    SCOPED_TRACE(scene.what);
    const auto [args, clean, calls, commit] = Trace(scene);
    for (size_t at = 1; at <= calls.size(); ++at) {
      for (const int err : {EIO, ENOSPC, EPERM}) {
        SCOPED_TRACE(std::to_string(at) + ": " + calls[at - 1] + " fails with " + std::to_string(err));
        Clear(root_);
        scene.prepare(*this);
        const Snapshot before = Take(root_);
        const Outcome run = RunBatch(args, WithFaults(long(at), err));
        ASSERT_FALSE(run.timedOut);
        if (at <= commit) {
          EXPECT_EQ(run.exitCode, 1);
          EXPECT_NE(run.err.find("Datei \""), std::string::npos) << run.err;
          if (calls[at - 1] == "fsync") {
            EXPECT_NE(run.err.find("kann nicht auf den Datenträger geschrieben werden"), std::string::npos) << run.err;
          }
          const Snapshot after = Take(root_);
          EXPECT_TRUE(after == before) << "changed: " << *Changed(before, after).begin();
        } else {
          // Tidying up after the commit: the save stands, the next run removes what is left.
          EXPECT_EQ(run.exitCode, 0) << run.err;
          { const files::LockedFolder next(Path("scen")); }
          EXPECT_EQ(Differing("scen", clean), "");
        }
      }
    }
  }
}

namespace {

const uid_t kNobody = 65534;

std::string Attribute(const std::string& path, const char* name) {
  std::string value(4096, '\0');
  const ssize_t n = ::getxattr(path.c_str(), name, value.data(), value.size());
  value.resize(n < 0 ? 0 : size_t(n));
  return value;
}

int Shell(const std::string& command) { return std::system(command.c_str()); }

// Waits until the child stops (the fault library stops it at a call); false after 10 s.
bool WaitStopped(Child& child) {
  for (int i = 0; i < 2000; ++i) {
    int status = 0;
    if (::waitpid(child.Pid(), &status, WNOHANG | WUNTRACED) == child.Pid() && WIFSTOPPED(status)) return true;
    ::usleep(5000);
  }
  return false;
}

std::string BackupName(const std::string& name) { return files::detail::BackupNameFor(name); }

}  // namespace

// Every reason a rename or a backup link would fail is found before anything is written, by
// the save and by the dry run alike.
TEST_F(SaveTransaction, what_would_stop_a_rename_fails_the_save_and_the_dry_run_before_anything_is_written) {
  struct Case {
    const char* what;
    std::function<bool(SaveTransaction&)> prepare;  // false: the file system cannot do it here
    std::vector<std::string> args;                  // "@" marks a path below the root
    std::optional<uid_t> user;
    std::string named;  // the file the message names
  } cases[] = {
      {"an immutable output", [](SaveTransaction& t) { return Shell("chattr +i '" + t.Path("scen/HAFEN##A.qx2") + "' 2>/dev/null") == 0; },
       {"@scen/hafen.bmp"}, {}, "scen/HAFEN##A.qx2"},
      {"an append-only output", [](SaveTransaction& t) { return Shell("chattr +a '" + t.Path("scen/HAFEN##A.qx1") + "' 2>/dev/null") == 0; },
       {"@scen/hafen.bmp"}, {}, "scen/HAFEN##A.qx1"},
      {"another user's output in a sticky folder", [](SaveTransaction& t) {
         fs::permissions(t.Path("scen"), fs::perms(01777));
         return ::chmod(t.Path("scen/HAFEN##A.qx2").c_str(), 0666) == 0;
       }, {"@scen/hafen.bmp"}, kNobody, "scen/HAFEN##A.bmp"},
      {"a folder in the way of a temporary name", [](SaveTransaction& t) {
         return fs::create_directory(t.Path("scen/" + files::TemporaryNameFor("HAFEN##A.qx3")));
       }, {"@scen/hafen.bmp"}, {}, "scen/" + files::TemporaryNameFor("HAFEN##A.qx3")},
      {"an entry in the way of a backup name", [](SaveTransaction& t) {
         return ::symlink("nirgends", t.Path("scen/" + BackupName("HAFEN##A.qx1")).c_str()) == 0;
       }, {"@scen/hafen.bmp"}, {}, "scen/" + BackupName("HAFEN##A.qx1")},
      {"an output folder below a file", [](SaveTransaction&) { return true; },
       {"-o", "@scen/hafen.qx1/neu", "@scen/hafen.bmp"}, {}, "scen/hafen.qx1"},  // the file in the way
      {"an output folder that may not be made", [](SaveTransaction& t) {
         fs::create_directories(t.Path("fest"));
         return true;
       }, {"-o", "@fest/neu", "@scen/hafen.bmp"}, kNobody, "fest/neu"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clear(root_);
    PutScenario("scen", "hafen", 3);
    for (const char* old : {"HAFEN##A.bmp", "HAFEN##A.qx1", "HAFEN##A.qx2"}) Put(std::string("scen/") + old, "alt");
    if (!c.prepare(*this)) {
      ADD_FAILURE() << "cannot prepare here (chattr needs ext4 or the like, and root)";
      continue;
    }
    std::vector<std::string> args = c.args;
    for (std::string& a : args)
      if (a[0] == '@') a = Path(a.substr(1));
    const Snapshot before = Take(root_);
    ChildSettings as;
    as.user = c.user;
    for (const bool dry : {true, false}) {
      std::vector<std::string> run = args;
      if (dry) run.insert(run.begin(), "--dry-run");
      const Outcome o = RunBatch(run, as);
      EXPECT_EQ(o.exitCode, 1) << (dry ? "dry run: " : "save: ") << o.err;
      EXPECT_NE(o.err.find("\"" + Path(c.named) + "\""), std::string::npos) << o.err;
      EXPECT_TRUE(Take(root_) == before) << *Changed(before, Take(root_)).begin();
    }
    Shell("chattr -i -a '" + Path("scen/HAFEN##A.qx2") + "' '" + Path("scen/HAFEN##A.qx1") + "' 2>/dev/null");
  }
}

// --no-clobber is judged under the folder lock: the second of two runs into one folder,
// which found no output when it started, fails once the first has written its set. While it
// waits for the lock it says so.
TEST_F(SaveTransaction, the_second_of_two_no_clobber_runs_into_one_folder_fails_and_replaces_nothing) {
  PutScenario("a", "hafen", 3);
  PutScenario("b", "hafen", 3, 60, 40, ".bmp", 7);
  const auto first = CleanRun("a", "hafen.bmp", {"hafen.bmp", "hafen.qx1", "hafen.qx2", "hafen.qx3"});
  fs::create_directories(Path("out"));
  Child one(BatchProgram({"-n", "-o", Path("out"), Path("a/hafen.bmp")}), WithFaults(1, -1));
  ASSERT_TRUE(WaitStopped(one));  // holding the lock of out, nothing renamed yet
  Child two(BatchProgram({"-n", "-o", Path("out"), Path("b/hafen.bmp")}));
  ::usleep(1500000);  // planned, found no output, waiting for the lock
  one.Kill(SIGCONT);
  const Outcome a = one.Wait(), b = two.Wait();
  EXPECT_EQ(a.exitCode, 0) << a.err;
  EXPECT_EQ(b.exitCode, 1) << b.err;
  EXPECT_NE(b.err.find("Datei \"" + Path("out/HAFEN##A.bmp") + "\""), std::string::npos) << b.err;
  EXPECT_NE(b.err.find(Path("out") + ": warte, ein anderes Programm speichert in diesem Ordner"), std::string::npos)
      << b.err;
  EXPECT_EQ(Differing("out", first), "");
}

// The output folder is held open for the whole save: replaced by a link to another folder
// half-way, it fails the save, and neither folder gets a file.
TEST_F(SaveTransaction, an_output_folder_swapped_for_a_link_during_the_save_fails_it_whole) {
  PutScenario("scen", "hafen", 3);
  fs::create_directories(Path("out"));
  fs::create_directories(Path("anderswo"));
  Child save(BatchProgram({"-o", Path("out"), Path("scen/hafen.bmp")}), WithFaults(2, -1));
  ASSERT_TRUE(WaitStopped(save));  // the landscape written, strip 1 being written
  fs::rename(Path("out"), Path("out.alt"));
  fs::create_directory_symlink(Path("anderswo"), Path("out"));
  save.Kill(SIGCONT);
  const Outcome run = save.Wait();
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("Der Ordner \"" + Path("out") + "\" wurde während des Speicherns ersetzt"), std::string::npos)
      << run.err;
  EXPECT_TRUE(Names(root_ / "out.alt").empty());
  EXPECT_TRUE(Names(root_ / "anderswo").empty());
}

// As an editor keeps a file: the old permission bits, set-id only while the owner stays;
// root keeps owner and group. A file whose backup the kernel would not let this user link
// (another user's set-id file) is refused before anything is written.
TEST_F(SaveTransaction, a_replaced_output_keeps_its_mode_and_as_root_its_owner) {
  struct Case {
    const char* what;
    uid_t oldOwner;
    mode_t oldMode;
    std::optional<uid_t> user;  // the user who saves (root when none)
    bool saved;
    uid_t newOwner;
    mode_t newMode;
  } cases[] = {
      {"root over a user's set-uid file", 1000, 04755, {}, true, 1000, 04755},
      {"root over a user's set-gid file", 1000, 02750, {}, true, 1000, 02750},
      {"a user over a set-uid file of his own", kNobody, 04755, kNobody, true, kNobody, 04755},
      {"a user over root's file he may write", 0, 0666, kNobody, true, kNobody, 0666},
      {"a user over root's set-uid file he may write", 0, 04777, kNobody, false, 0, 04777},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clear(root_);
    PutScenario("scen", "hafen", 1);
    fs::permissions(Path("scen"), fs::perms(0777));
    const std::string old = Path("scen/HAFEN##A.qx1");
    Put("scen/HAFEN##A.qx1", "alt");
    ASSERT_EQ(::chown(old.c_str(), c.oldOwner, c.oldOwner), 0);
    ASSERT_EQ(::chmod(old.c_str(), c.oldMode), 0);
    ChildSettings as;
    as.user = c.user;
    const Outcome run = RunBatch({Path("scen/hafen.bmp")}, as);
    EXPECT_EQ(run.exitCode, c.saved ? 0 : 1) << run.err;
    struct stat st;
    ASSERT_EQ(::stat(old.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, c.newOwner);
    EXPECT_EQ(st.st_gid, c.newOwner);
    EXPECT_EQ(st.st_mode & 07777, c.newMode);
    EXPECT_EQ(Get("scen/HAFEN##A.qx1") == "alt", !c.saved);
  }
}

// A new output is made as any new file: 0666 less the umask, or what the folder's default
// ACL gives; the same as `touch` beside it.
TEST_F(SaveTransaction, a_new_output_gets_the_mode_and_acl_that_touch_gets) {
  struct Case {
    const char* what;
    mode_t umask;
    const char* defaultAcl;  // for setfacl -d -m; none: no default ACL
  } cases[] = {
      {"umask 002", 002, nullptr},
      {"umask 077", 077, nullptr},
      {"a default ACL granting the group write, umask 022", 022, "u::rw,g::rwx,o::r,m::rwx"},
      {"a default ACL with a named user, umask 077", 077, "u::rwx,u:1000:rw,g::r,o::-,m::rw"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clear(root_);
    PutScenario("scen", "hafen", 1);
    fs::create_directories(Path("out"));
    if (c.defaultAcl) {
      ASSERT_EQ(Shell("setfacl -d -m '" + std::string(c.defaultAcl) + "' '" + Path("out") + "'"), 0);
    }
    char umaskText[8];
    std::snprintf(umaskText, sizeof umaskText, "%03o", unsigned(c.umask));
    ASSERT_EQ(Shell(std::string("umask ") + umaskText + " && touch '" + Path("out/touched") + "'"), 0);
    ChildSettings settings;
    settings.umask = c.umask;
    const Outcome run = RunBatch({"-o", Path("out"), Path("scen/hafen.bmp")}, settings);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    struct stat touched, written;
    ASSERT_EQ(::stat(Path("out/touched").c_str(), &touched), 0);
    for (const char* name : {"HAFEN##A.bmp", "HAFEN##A.qx1"}) {
      SCOPED_TRACE(name);
      ASSERT_EQ(::stat(Path(std::string("out/") + name).c_str(), &written), 0);
      EXPECT_EQ(written.st_mode & 07777, touched.st_mode & 07777);
      EXPECT_EQ(Attribute(Path(std::string("out/") + name), "system.posix_acl_access"),
                Attribute(Path("out/touched"), "system.posix_acl_access"));
    }
  }
}

// Two paths to one folder (a bind mount) are one folder for the run's claims: an output
// folder that is the sources' own folder under another path never gets a source written.
TEST_F(SaveTransaction, an_output_folder_that_is_the_source_folder_under_a_bind_mount_is_one_folder) {
  PutScenario("scen", "HAFEN##A", 2);
  fs::create_directories(Path("alias"));
  if (::mount(Path("scen").c_str(), Path("alias").c_str(), nullptr, MS_BIND, nullptr) != 0)
    GTEST_SKIP() << "no bind mount here (needs root in a mount namespace of its own): " << std::strerror(errno);
  struct Unmount {
    std::string at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{Path("alias")};
  const Snapshot before = Take(root_ / "scen");
  const Outcome run = RunBatch({"-o", Path("alias"), Path("scen/HAFEN##A.bmp")});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("eigene Quelle"), std::string::npos) << run.err;
  EXPECT_TRUE(Take(root_ / "scen") == before);
}
