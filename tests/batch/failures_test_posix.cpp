// Nothing is lost in silence: folders that cannot be read, a standard output that cannot be
// written, files beyond the file-size limit and damaged bitmaps each fail or warn by name,
// and the rest of the run goes on.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <nlohmann/json.hpp>
#include <regex>

#include "batch_run.h"

using namespace batch_test;

namespace {

// Permissions do not hold back root: as root, the program runs as "nobody" for these tests,
// in a tree that everybody may write except where a test takes the rights away.
std::string AsUnprivileged(const std::string& commandLine) {
  if (::geteuid() != 0) return commandLine;
  return "exec setpriv --reuid=65534 --regid=65534 --clear-groups -- sh -c " + Quote(commandLine);
}

void OpenToAll(const fs::path& root) {
  fs::permissions(root, fs::perms::all);
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (!e.is_symlink()) fs::permissions(e.path(), fs::perms::all);
}

// Gives a folder its rights back on every way out of the test, so that it can be removed.
class RightsBack {
 public:
  explicit RightsBack(std::vector<fs::path> folders) : folders_(std::move(folders)) {}
  ~RightsBack() {
    for (const fs::path& f : folders_) ::chmod(f.c_str(), 0777);
  }

 private:
  std::vector<fs::path> folders_;
};

// A chain of folders below `from` whose full path is longer than a path may be (PATH_MAX),
// made by relative steps; returns the deepest. Removed with rm -rf, which walks by descriptors.
fs::path TooDeep(const fs::path& from) {
  const std::string step(200, 'd');
  int fd = ::open(from.c_str(), O_RDONLY | O_DIRECTORY);
  fs::path path = from;
  while (path.string().size() <= PATH_MAX + 200) {
    EXPECT_EQ(::mkdirat(fd, step.c_str(), 0777), 0);
    const int next = ::openat(fd, step.c_str(), O_RDONLY | O_DIRECTORY);
    ::close(fd);
    fd = next;
    path /= step;
  }
  ::close(fd);
  return path;
}

}  // namespace

// Folders that cannot be read are said by name with the system's reason; the rest converts.
TEST(BatchFailures, unreadable_folders_are_reported_by_name_and_the_run_goes_on) {
  struct Case {
    std::string name;
    std::function<std::vector<std::string>(const Folder&)> make;  // the arguments
    std::function<std::string(const Folder&)> said;               // a line of stderr
    std::vector<fs::path> closed;                                  // folders without rights
  };
  const Case cases[] = {
      {"-r meets a folder it may not read",
       [](const Folder& d) { return std::vector<std::string>{"-r", d.path().string()}; },
       [](const Folder& d) { return d / "zu: Zugriff verweigert"; }, {"zu"}},
      {"-r meets a folder it may read but not search",
       [](const Folder& d) { return std::vector<std::string>{"-r", d.path().string()}; },
       [](const Folder& d) { return d / "zu: Zugriff verweigert"; }, {"zu"}},
      {"a folder given directly that may not be read",
       [](const Folder& d) { return std::vector<std::string>{d / "zu", d / "gut.bmp"}; },
       [](const Folder& d) { return d / "zu: Zugriff verweigert"; }, {"zu"}},
      {"a landscape in a folder it may not search",
       [](const Folder& d) { return std::vector<std::string>{d / "zu/innen.bmp", d / "gut.bmp"}; },
       [](const Folder& d) { return d / "zu/innen.bmp: Zugriff verweigert"; }, {"zu"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Folder dir("failures-unreadable");
    PutScenario(dir.path(), "gut");
    PutScenario(dir.path() / "zu", "innen");
    PutScenario(dir.path() / "zu" / "tiefer", "tief");
    OpenToAll(dir.path());
    const RightsBack back({dir.path() / "zu"});
    ::chmod((dir.path() / "zu").c_str(), c.name.find("not search") != std::string::npos ? 0666 : 0333);
    std::string line = "exec \"$BATCH\"";
    for (const std::string& a : c.make(dir)) line.append(" ").append(Quote(a));
    const Result r = Shell(dir, AsUnprivileged(line));
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(c.said(dir) + "\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("nicht finden"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("keine Szenarien"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("kann nicht geöffnet werden"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("1 Szenario: 1 umgewandelt, 0 fehlgeschlagen"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::exists(dir.path() / "GUT####A.qx3"));
  }
}

TEST(BatchFailures, a_folder_deeper_than_a_path_may_be_is_reported_and_the_run_goes_on) {
  Folder dir("failures-deep");
  PutScenario(dir.path(), "gut");
  const fs::path deep = TooDeep(dir.path());
  const Result r = RunBatch(dir, {"-r", dir.path().string()});
  EXPECT_EQ(r.status, 1) << r.err.substr(0, 300);
  EXPECT_TRUE(std::regex_search(r.err, std::regex(dir.path().string() + "/d{200}(/d{200})*: Der Dateiname ist zu lang\n")))
      << r.err.substr(0, 300);
  EXPECT_NE(r.err.find("1 Szenario: 1 umgewandelt"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir.path() / "GUT####A.qx3"));
  Shell(dir, "rm -rf " + Quote(dir / std::string(200, 'd')));
}

// A standard output that cannot be written is one line on stderr and status 1, whatever
// is printed; with a closed descriptor no file of the run takes its place (with two workers,
// one's new file would otherwise get the number that the other's folder had just let go).
TEST(BatchFailures, standard_output_that_cannot_be_written_fails_the_run_with_one_message) {
  Folder dir("failures-stdout");
  Folder reference("failures-stdout-ref");
  for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h"}) {
    PutScenario(dir.path(), name);
    PutScenario(reference.path(), name);
  }
  ASSERT_EQ(RunBatch(reference, {reference.path().string()}).status, 0);

  const std::string full = "Die Standardausgabe kann nicht geschrieben werden. "
                           "Auf dem Datenträger ist nicht genügend Speicherplatz vorhanden\n";
  const std::string closed = "Die Standardausgabe kann nicht geschrieben werden. Das Handle ist ungültig\n";
  const std::pair<std::string, std::string> targets[] = {{">/dev/full", full}, {">&-", closed}};
  const std::vector<std::string> commands[] = {
      {"-j", "2", dir.path().string()}, {"--json", dir / "a.bmp"}, {"-0", dir / "a.bmp"},
      {"--list", dir / "a.bmp"}, {"--dry-run", "-0", "--json", dir / "a.bmp"}, {"--help"}, {"--version"},
  };
  for (const auto& [redirect, message] : targets)
    for (const std::vector<std::string>& args : commands) {
      std::string line = "\"$BATCH\"";
      for (const std::string& a : args) line.append(" ").append(Quote(a));
      const Result r = Shell(dir, line + " " + redirect);
      const std::string what = redirect + " " + args[0];
      EXPECT_EQ(r.status, 1) << what << "\n" << r.err;
      const size_t at = r.err.find("szenkonv-batch: " + message);
      EXPECT_NE(at, std::string::npos) << what << "\n" << r.err;
      EXPECT_EQ(r.err.find("Standardausgabe", at + message.size()), std::string::npos) << what << ": said twice";
      if (args[0] == "-j") {
        EXPECT_EQ(Tree(dir.path()), Tree(reference.path())) << what << ": the outputs differ from a plain run";
      }
    }
}

// Beyond the file-size limit the file fails with its message, its temporary file is gone,
// and the next scenario still converts.
TEST(BatchFailures, the_file_size_limit_fails_one_file_and_the_run_goes_on) {
  Folder dir("failures-fsize");
  PutScenario(dir.path(), "gross");
  dir.Put("gross.bmp", fixture::Bmp24(600, 400, Land));  // 720 054 bytes
  PutScenario(dir.path(), "klein");
  // ulimit -f counts blocks of 512 bytes in sh, 1024 in bash: 200 blocks stay below the big
  // landscape and above everything else either way.
  const Result r = Shell(dir, "ulimit -f 200 && exec \"$BATCH\" " + Quote(dir / "gross.bmp") + " " + Quote(dir / "klein.bmp"));
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.err.rfind(dir / "GROSS##A.bmp: Datei \"" + dir / "GROSS##A.bmp" +
                            "\" kann nicht erstellt werden. Die Datei ist zu groß\n",
                        0),
            0u)
      << r.err;
  EXPECT_NE(r.err.find("2 Szenarien: 1 umgewandelt, 1 fehlgeschlagen"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, dir / "KLEIN##A.bmp\n" + dir / "KLEIN##A.qx1\n" + dir / "KLEIN##A.qx3\n");
  for (const std::string& name : dir.Names()) EXPECT_NE(name.rfind(".vk", 0), 0u) << name << " left behind";
  EXPECT_FALSE(fs::exists(dir.path() / "GROSS##A.bmp"));
}

// A bitmap whose pixel data end early, or an empty file, still converts, with one warning
// naming the file; under --strict it is the scenario's error and nothing is written, whichever
// file it is.
TEST(BatchFailures, damaged_or_empty_bitmaps_warn_once_and_under_strict_fail_before_writing) {
  struct Case {
    const char* file;
    bool empty;          // else cut 10 bytes short
    const char* output;  // the output of that file
  };
  const Case cases[] = {
      {"hafen.bmp", false, "HAFEN##A.bmp"}, {"hafen.qx1", false, "HAFEN##A.qx1"}, {"hafen.qx3", false, "HAFEN##A.qx3"},
      {"hafen.bmp", true, "HAFEN##A.bmp"},  {"hafen.qx3", true, "HAFEN##A.qx3"},
      {"hafen.qx1", true, "HAFEN##N.qx1"},  // an empty strip 1 has no mask marker: keyed form
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.empty ? " empty" : " cut short"));
    Folder dir("failures-damaged-bmp");
    PutScenario(dir.path(), "hafen");
    std::vector<uint8_t> bytes = dir.Get(c.file);
    bytes.resize(c.empty ? 0 : bytes.size() - 10);
    dir.Put(c.file, bytes);
    const auto before = dir.Names();
    const std::string text = c.empty ? "Die Datei ist leer" : "Die Bilddaten enden vorzeitig \\(\\d+ von \\d+ Zeilen\\)";
    const std::string start = std::string("^") + dir / c.file + ": ";

    const Result strict = RunBatch(dir, {"--strict", dir / "hafen.bmp"});
    EXPECT_EQ(strict.status, 1);
    EXPECT_TRUE(std::regex_search(strict.err, std::regex(start + text + " \\(--strict\\)\n1 Szenario: 0 umgewandelt")))
        << strict.err;
    EXPECT_EQ(strict.err.find("Warnung"), std::string::npos) << strict.err;
    EXPECT_EQ(dir.Names(), before) << "something was written";

    const Result lenient = RunBatch(dir, {"--json", dir / "hafen.bmp"});
    EXPECT_EQ(lenient.status, 0) << lenient.err;
    EXPECT_TRUE(std::regex_search(lenient.err, std::regex(start + "Warnung: " + text + "\n1 Szenario: 1 umgewandelt")))
        << "said once: " << lenient.err;
    // The result is what the file gives: an empty picture is written as an empty file.
    const nlohmann::json outcome = nlohmann::json::parse(lenient.out);
    ASSERT_EQ(outcome["outputs"].size(), 3u) << lenient.out;
    for (const nlohmann::json& output : outcome["outputs"]) {
      const std::string path = output["path"];
      EXPECT_EQ(output["size"].get<uint64_t>(), fs::file_size(path)) << path;
      if (c.empty && path == dir / c.output) {
        EXPECT_EQ(fs::file_size(path), 0u);
      }
    }
    EXPECT_EQ(outcome["warnings"].size(), 1u);
  }
}

// An output folder that cannot be made is named, with the system's reason (once said as a file
// the system could not find), and the dry run finds it too.
TEST(BatchFailures, an_output_folder_that_cannot_be_made_is_named_with_its_reason) {
  Folder dir("failures-output-folder");
  PutScenario(dir.path() / "quelle", "hafen");
  fs::create_directories(dir.path() / "zu");
  OpenToAll(dir.path());
  ::chmod((dir / "zu").c_str(), 0555);
  const RightsBack back({dir.path() / "zu"});
  dir.Put("datei", {'x'});
  struct Case {
    std::string output, error;
  };
  const Case cases[] = {
      {dir / "zu/neu", dir / "zu/neu: Ordner \"" + dir / "zu/neu\" kann nicht erstellt werden. Zugriff verweigert\n"},
      {dir / "zu", dir / "zu/HAFEN##A.bmp: Datei \"" + dir / "zu/HAFEN##A.bmp\" kann nicht erstellt werden. Zugriff verweigert\n"},
      {dir / "datei/neu", dir / "datei/neu: Ordner \"" + dir / "datei\" kann nicht erstellt werden. Die Datei ist bereits vorhanden\n"},
  };
  for (const Case& c : cases)
    for (const std::string dryRun : {"", "--dry-run "}) {
      const Result r = Shell(dir, AsUnprivileged("exec \"$BATCH\" " + dryRun + "-o " + Quote(c.output) + " " +
                                                 Quote(dir / "quelle/hafen.bmp")));
      EXPECT_EQ(r.status, 1) << dryRun << c.output;
      EXPECT_EQ(r.err.rfind(c.error, 0), 0u) << r.err;
    }
  EXPECT_FALSE(fs::exists(dir.path() / "zu/neu"));
}

// Where the system gives the run no more threads (its limit on processes), it converts with
// the workers it has, at worst on its own thread: no abort, no English.
TEST(BatchFailures, a_run_without_threads_to_spare_still_converts_everything) {
  Folder dir("failures-threads");
  PutScenario(dir.path(), "berg");
  PutScenario(dir.path(), "hafen");
  OpenToAll(dir.path());
  // The leak check of a sanitized build needs a thread of its own at the end, which this run
  // is denied: it is left out for this one run (the other tests check the same paths for leaks).
  const Result r = Shell(dir, AsUnprivileged("ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
                                             "exec prlimit --nproc=1 \"$BATCH\" -j 2 " +
                                             Quote(dir.path().string())));
  EXPECT_EQ(r.status, 0) << r.err;
  std::string written;
  for (const char* name : {"BERG###A.bmp", "BERG###A.qx1", "BERG###A.qx3", "HAFEN##A.bmp", "HAFEN##A.qx1", "HAFEN##A.qx3"})
    written += dir / name + "\n";
  EXPECT_EQ(r.out, written);
}
