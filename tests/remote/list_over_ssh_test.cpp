// The list of independent groups spread by GNU parallel over two SSH logins, as the README shows
// it, writes the same files, byte for byte, as one plain run over a copy of the tree. The names
// are the ones remote quoting breaks on: spaces, both quotes, "$", a backslash and globbing
// characters, a leading "-", a newline.

#include <gtest/gtest.h>

#include "batch/batch_run.h"
#include "remote/ssh_server.h"

using namespace batch_test;

namespace {

// Every scenario of the tree's top folder; LANDSCHAFT1 and LANDSCHAFT2 both write LANDSC#A.*,
// so they form one group and the second fails.
const std::vector<std::string> kTopNames = {
    "mit Leerzeichen", "it's a \"berg\"", "$PATH und $(echo nix) `echo x`", "stern * ? \\ [ab]",
    "-strich",         "zwei\nzeilen",   "LANDSCHAFT1",                    "LANDSCHAFT2",
};

void PutTree(const fs::path& root) {
  for (size_t i = 0; i < kTopNames.size(); ++i) PutScenario(root, kTopNames[i], int(i));
  PutScenario(root / "unter 'ordner' $1", "meer", 20);
  PutScenario(root / "unter 'ordner' $1", "-n", 21);
}

std::string TopNamesQuoted() {
  std::string words;
  for (const std::string& name : kTopNames) {
    words += ' ';
    words += Quote(name + ".bmp");
  }
  return words;
}

// How many jobs of the job log each SSH login ran.
std::map<std::string, int> JobsPerHost(const std::string& jobLog) {
  std::map<std::string, int> jobs;
  for (const std::string& line : Split(jobLog, '\n')) {
    const std::vector<std::string> fields = Split(line, '\t');
    if (fields.size() > 2 && fields[0] != "Seq" && !fields[0].empty() && std::isdigit(uint8_t(fields[0][0])))
      ++jobs[fields[1]];
  }
  return jobs;
}

}  // namespace

TEST(RemoteList, list_spread_over_two_ssh_logins_writes_what_one_plain_run_writes) {
  Folder work("remote-list");
  const remote_test::SshServer server(work.path() / "ssh");
  const std::string spreadBy = "parallel --will-cite --ssh " + Quote("ssh -F " + server.ClientConfig()) +
                               " --joblog \"$WORK/jobs\" ";

  struct Case {
    const char* what;
    std::string plain;   // one run of the batch program over $TREE
    std::string spread;  // the list of $TREE, spread over host1 and host2
  };
  const Case cases[] = {
      {"tree in place", "\"$BATCH\" -r \"$TREE\"",
       "\"$BATCH\" --list -0 -r \"$TREE\" | " + spreadBy + "-0 -S host1,host2 eval \"$BATCH\" -q {}"},
      {"tree into -o", "\"$BATCH\" -r -o \"$TREE/aus\" \"$TREE\"",
       "\"$BATCH\" --list -0 -r -o \"$TREE/aus\" \"$TREE\" | " + spreadBy +
           "-0 -S host1,host2 eval \"$BATCH\" -q {}"},
      // Names given from their folder: "-strich.bmp" begins a word; the remote side works in
      // the same folder (--wd .).
      {"names relative to the folder", "cd \"$TREE\" && \"$BATCH\" --" + TopNamesQuoted(),
       "cd \"$TREE\" && \"$BATCH\" --list -0 --" + TopNamesQuoted() + " | " + spreadBy +
           "--wd . -0 -S host1,host2 eval \"$BATCH\" -q {}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path tree = work.path() / "Szenen 'alle'", copy = work.path() / "Kopie $1";
    fs::remove_all(tree);
    fs::remove_all(copy);
    fs::remove(work.path() / "jobs");
    PutTree(tree);
    fs::copy(tree, copy, fs::copy_options::recursive);

    // HOME for parallel's own files; the tree does not lie below it (--wd . would then mean a
    // folder below the remote home).
    const std::string env = "WORK=" + Quote(work.path().string()) + "; HOME=\"$WORK/home\"; export HOME; ";
    const Result one = Shell(work, env + "TREE=" + Quote(copy.string()) + "; " + c.plain);
    EXPECT_EQ(one.status, 1) << one.err;  // LANDSCHAFT2 fails
    EXPECT_NE(one.err.find("LANDSCHAFT2.bmp: "), std::string::npos) << one.err;

    const Result many = Shell(work, env + "TREE=" + Quote(tree.string()) + "; " + c.spread);
    EXPECT_EQ(many.status, 1) << many.err << "\nsshd:\n" << server.Log();  // one failed job
    EXPECT_NE(many.err.find("LANDSCHAFT2.bmp: "), std::string::npos) << many.err;

    const auto expected = Tree(copy), got = Tree(tree);
    EXPECT_GT(expected.size(), 40u);
    for (const auto& [name, bytes] : expected) {
      const auto it = got.find(name);
      if (it == got.end()) ADD_FAILURE() << "missing " << name;
      else if (it->second != bytes) ADD_FAILURE() << "differs: " << name;
    }
    for (const auto& [name, bytes] : got)
      if (!expected.count(name)) ADD_FAILURE() << "extra " << name;

    // Both logins ran jobs: the work really went through SSH to two "machines".
    const std::map<std::string, int> jobs = JobsPerHost(Slurp(work.path() / "jobs"));
    EXPECT_EQ(jobs.size(), 2u);
    EXPECT_GT(jobs.count("host1") ? jobs.at("host1") : 0, 0);
    EXPECT_GT(jobs.count("host2") ? jobs.at("host2") : 0, 0);
  }
  EXPECT_NE(server.Log().find("Accepted publickey"), std::string::npos) << server.Log();
}
