// The plan of a scenario's files: every file as it is named on disk, the outputs with what
// they replace, and header facts that never outlive a change of their file.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>

#include "run_fixture.h"
#include "scenario/plan.h"
#include "scenario_files.h"

using namespace scenario;
using fixture::Folder;

namespace {

TColor Grey(int, int) { return 0x808080; }

std::vector<std::string> Paths(const std::vector<PlannedOutput>& outputs) {
  std::vector<std::string> paths;
  for (const PlannedOutput& o : outputs) paths.push_back(o.path);
  return paths;
}

}  // namespace

TEST(ScenarioPlan, names_every_file_as_it_is_on_disk_in_the_folder_chosen) {
  Folder dir("plan-names");
  std::filesystem::create_directories(dir.path() / "Szenen");
  dir.Put("Szenen/Hafen.BMP", fixture::Bmp24(20, 10, Grey));
  dir.Put("Szenen/hafen.qx1", fixture::Bmp24(12, 4, Grey));
  dir.Put("Szenen/HAFEN.QX2", fixture::Bmp24(12, 4, Grey));
#ifdef _WIN32
  std::filesystem::create_directory(dir.path() / "Szenen/hafen.qx3");  // no file: never read
#else
  std::filesystem::create_directories(dir.path() / "SZENEN");  // differs only in case: never used
  ASSERT_EQ(::mkfifo((dir / "Szenen/hafen.qx3").c_str(), 0644), 0);  // no file: never read
  dir.Put("SZENEN/hafen.qx4", fixture::Bmp24(12, 4, Grey));
#endif
  dir.Put("Szenen/hafen##a.QX2", {'a', 'l', 't'});

  const ScenarioPlan plan = MakePlan(dir / "Szenen/hafen.bmp");  // typed in another case
  EXPECT_EQ(plan.folder, dir / "Szenen");
  EXPECT_EQ(plan.namePart, "HAFEN");
  EXPECT_EQ(plan.landscape.path, dir / "Szenen/Hafen.BMP");
  EXPECT_EQ(plan.strips[1].path, dir / "Szenen/hafen.qx1");
  EXPECT_EQ(plan.strips[2].path, dir / "Szenen/HAFEN.QX2");
  EXPECT_EQ(plan.strips[3].path, dir / "Szenen/hafen.qx3");
  EXPECT_EQ(plan.strips[4].path, dir / "Szenen/HAFEN.QX4");  // not there: its derived name
  for (int n = 1; n <= 9; ++n) EXPECT_EQ(plan.HasStrip(n), n <= 2) << n;

  // An existing output of another case keeps its spelling; a new one its derived name.
  const std::vector<PlannedOutput> keyed = PlanOutputs(plan, StripForm::Mask, LandscapeKind::Bitmap256);
  EXPECT_EQ(Paths(keyed), (std::vector<std::string>{dir / "Szenen/HAFEN##A.bmp", dir / "Szenen/HAFEN##A.qx1",
                                                    dir / "Szenen/hafen##a.QX2"}));
  EXPECT_EQ(std::vector<bool>({keyed[0].entryExists, keyed[1].entryExists, keyed[2].entryExists}),
            std::vector<bool>({false, false, true}));
  EXPECT_EQ(keyed[2].replaces.size, 3);
  // Masks of a deeper landscape: a JPEG landscape.
  EXPECT_EQ(PlanOutputs(plan, StripForm::Keyed, LandscapeKind::Bitmap256)[0].path, dir / "Szenen/HAFEN##N.jpg");

  // With an output folder the outputs go there, matched by case among its entries.
  std::filesystem::create_directories(dir.path() / "Ziel");
  dir.Put("Ziel/hafen##a.bmp", {'a', 'l', 't'});
  const ScenarioPlan elsewhere = MakePlan(dir / "Szenen/Hafen.BMP", dir / "Ziel");
  EXPECT_EQ(elsewhere.WriteFolder(), dir / "Ziel");
  // Joined with the system's separator (a backslash on Windows).
  auto inZiel = [&](const char* name) { return dir / std::filesystem::path("Ziel/").make_preferred().string() + name; };
  EXPECT_EQ(Paths(PlanOutputs(elsewhere, StripForm::Mask, LandscapeKind::Bitmap256)),
            (std::vector<std::string>{inZiel("hafen##a.bmp"), inZiel("HAFEN##A.qx1"), inZiel("HAFEN##A.qx2")}));
}

TEST(ScenarioPlan, header_facts_are_taken_over_only_for_files_that_have_not_changed) {
  Folder dir("plan-headers");
  dir.Put("hafen.bmp", fixture::Bmp24(20, 10, Grey));
  dir.Put("hafen.qx1", fixture::Bmp24(12, 4, Grey));
  dir.Put("hafen.qx2", fixture::Bmp24(12, 4, Grey));
  ScenarioPlan first = MakePlan(dir / "hafen.bmp");
  ReadHeaders(first);
  ASSERT_TRUE(first.strips[2].bitmap.has_value());
  EXPECT_EQ(first.landscape.bitmap->width, 20);

  dir.Put("hafen.qx2", fixture::Bmp24(30, 7, Grey));  // replaced since
  ScenarioPlan second = MakePlan(dir / "hafen.bmp", "", &first);
  EXPECT_TRUE(second.landscape.headersRead);
  EXPECT_TRUE(second.strips[1].headersRead);
  EXPECT_FALSE(second.strips[2].headersRead);
  ReadHeaders(second);
  EXPECT_EQ(std::make_pair(second.strips[2].bitmap->width, second.strips[2].bitmap->height), std::make_pair(30, 7));

  dir.Put("hafen.qx2", {'B', 'M'});  // now cut inside its headers: kept as its fault
  ScenarioPlan third = MakePlan(dir / "hafen.bmp", "", &second);
  ASSERT_NO_THROW(ReadHeaders(third));
  EXPECT_TRUE(third.strips[2].fault);
  EXPECT_FALSE(third.strips[2].bitmap.has_value());
}
