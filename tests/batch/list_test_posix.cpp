// --list for job runners: one line per group of scenarios that share files, each line given
// back as arguments converting exactly what one plain run converts.

#include <gtest/gtest.h>

#include "batch_run.h"
#include "support/jpeg_fixture.h"

using namespace batch_test;

namespace {

// A tree with independent scenarios, two pairs that share files, awkward names and a subfolder.
void PutTree(const fs::path& root, bool newlineName) {
  PutScenario(root, "LANDSCHAFT1", 1);  // both write LANDSC#A.*
  PutScenario(root, "LANDSCHAFT2", 2);
  PutScenario(root, "hafen", 3);  // hafen.bmp and hafen.jpg share their strips
  const std::vector<uint8_t> jpeg = Jpeg(30, 20);
  std::ofstream(root / "hafen.jpg", std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), jpeg.size());
  PutScenario(root, "it's a \"berg\"", 4);
  PutScenario(root, "-strich", 5);
  PutScenario(root / "unten", "meer", 6);
  PutScenario(root / "unten", "see", 7);
  if (newlineName) PutScenario(root / "unten", "zwei\nzeilen", 8);
}

}  // namespace

TEST(BatchList, one_line_per_group_of_scenarios_that_share_files) {
  Folder dir("list-lines");
  PutTree(dir.path(), false);
  const std::string d = dir.path().string();
  const Result r = RunBatch(dir, {"--list", "-r", d});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, d + "/-strich.bmp\n" +                                       //
                       d + "/LANDSCHAFT1.bmp " + d + "/LANDSCHAFT2.bmp\n" +            //
                       d + "/hafen.bmp " + d + "/hafen.jpg\n" +                        //
                       "'" + d + "/it'\\''s a \"berg\".bmp'\n" +                        //
                       d + "/unten/meer.bmp\n" + d + "/unten/see.bmp\n");
  EXPECT_EQ(r.err, "");
  // A name that starts with "-" stays a name when the line is given back.
  const Result relative = Shell(dir, "cd " + Quote(d) + " && \"$BATCH\" --list -- -strich.bmp hafen.bmp");
  EXPECT_EQ(relative.out, "-- -strich.bmp\nhafen.bmp\n");
  const Result back = Shell(dir, "cd " + Quote(d) + " && \"$BATCH\" --list -- -strich.bmp | xargs \"$BATCH\"");
  EXPECT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(back.out, "-STRIC#A.bmp\n-STRIC#A.qx1\n-STRIC#A.qx3\n");
  const Result withOutput = RunBatch(dir, {"--list", "-0", "-r", "-o", d + "/aus", d + "/unten"});
  EXPECT_EQ(withOutput.out, "-o " + d + "/aus " + d + "/unten/meer.bmp" + '\0' + "-o " + d + "/aus " + d +
                                "/unten/see.bmp" + '\0');
}

// The same files, byte for byte, from one plain run and from the list run through xargs -P 2
// and through parallel; with -o as well.
TEST(BatchList, list_through_xargs_and_parallel_writes_what_one_run_writes) {
  struct Case {
    const char* what;
    bool newlineName;  // xargs reads lines: only -0 carries a newline in a name
    std::string spread;  // the command line that runs the list of $TREE's scenarios
  };
  const Case cases[] = {
      {"xargs -P 2", false, "\"$BATCH\" --list -r \"$TREE\" | xargs -P 2 -L 1 \"$BATCH\" -q"},
      {"xargs -0 -P 2", true,
       "\"$BATCH\" --list -0 -r \"$TREE\" | xargs -0 -P 2 -n 1 sh -c 'eval \"\\\"\\$0\\\" -q $1\"' \"$BATCH\""},
      {"parallel", true,
       "\"$BATCH\" --list -0 -r \"$TREE\" | parallel --will-cite -0 -j 2 eval \"$BATCH\" -q {}"},
      {"parallel with -o", true,
       "\"$BATCH\" --list -0 -r -o \"$TREE/aus\" \"$TREE\" | parallel --will-cite -0 -j 2 eval \"$BATCH\" -q {}"},
  };
  for (const Case& c : cases) {
    Folder plain("list-plain"), spread("list-spread");
    PutTree(plain.path(), c.newlineName);
    PutTree(spread.path(), c.newlineName);
    const bool output = std::string(c.what).find("-o") != std::string::npos;
    const std::string outputArgs = output ? " -o \"$TREE/aus\"" : "";
    const Result one = Shell(plain, "TREE=" + Quote(plain.path().string()) + "; exec \"$BATCH\" -r" + outputArgs +
                                        " \"$TREE\"");
    EXPECT_EQ(one.status, 1) << c.what << "\n" << one.err;  // LANDSCHAFT2 and hafen.jpg fail
    const Result many = Shell(spread, "TREE=" + Quote(spread.path().string()) + "; " + c.spread);
    EXPECT_NE(many.status, 0) << c.what;
    EXPECT_NE(many.err.find("LANDSCHAFT2.bmp: "), std::string::npos) << c.what << "\n" << many.err;

    const auto expected = Tree(plain.path()), got = Tree(spread.path());
    EXPECT_GT(expected.size(), 30u) << c.what;
    EXPECT_TRUE(expected == got) << c.what;
    for (const auto& [name, bytes] : expected)
      if (!got.count(name)) ADD_FAILURE() << c.what << ": missing " << name;
    for (const auto& [name, bytes] : got)
      if (!expected.count(name)) ADD_FAILURE() << c.what << ": extra " << name;
      else if (expected.at(name) != bytes) ADD_FAILURE() << c.what << ": other bytes in " << name;
  }
}
