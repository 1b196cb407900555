#include "files/files.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#endif

#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include "errors/errors.h"
#include "files/chosen_folder.h"
#include "files/folder_listing.h"
#include "files/name_text.h"
#include "support/temp_folder.h"
#include "support/error_of.h"

namespace fs = std::filesystem;

namespace {

class InFolder : public ::testing::Test {
 protected:
  std::string Put(const std::string& rel, const std::string& content) { return folder_.PutText(rel, content); }
  static std::string Content(const std::string& path) {
    std::ifstream in(test_support::U8Path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static std::string Upper(std::string s) { return files::UpperCase(std::move(s)); }
  test_support::TempFolder folder_{"files"};
  const fs::path& root_ = folder_.path();
};

using FileNames = InFolder;
using Replacing = InFolder;

#ifndef _WIN32
// What this process holds open (Wine counts no handles: on Windows these checks are left out).
int OpenDescriptors() {
  int n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++n;
  return n;
}
#endif

}  // namespace

TEST_F(FileNames, upper_cased_paths_find_files_whatever_their_case_on_disk) {
  const std::string real = Put("Szenen/Höhe/hafen.qx1", "strip");
  // Only a-z are upper-cased, so the umlaut keeps its case and still matches.
  const std::string asked = Upper(real.substr(0, real.size() - 4)) + ".QX1";
  const std::string rootPart = root_.string();
  const std::string shouted = rootPart + Upper(asked.substr(rootPart.size()));
  EXPECT_EQ(files::Resolve(shouted), real);
  EXPECT_TRUE(files::FileExists(shouted));
  EXPECT_EQ(files::ReadFile(shouted), std::vector<uint8_t>({'s', 't', 'r', 'i', 'p'}));
}

#ifndef _WIN32  // two names that differ only in case are one name on Windows
TEST_F(FileNames, exact_match_wins_over_a_case_insensitive_one) {
  Put("a.bmp", "lower");
  const std::string upper = Put("A.BMP", "upper");
  EXPECT_EQ(files::Resolve((root_ / "A.BMP").string()), upper);
  // Neither matches exactly: the first in byte order ("A.BMP" < "a.bmp") is taken.
  EXPECT_EQ(files::Resolve((root_ / "a.Bmp").string()), upper);
}
#endif

TEST_F(FileNames, folders_and_missing_files_do_not_exist_as_files) {
  fs::create_directories(root_ / "hafen.qx2");
  EXPECT_FALSE(files::FileExists((root_ / "HAFEN.QX2").string()));
  EXPECT_FALSE(files::FileExists((root_ / "HAFEN.QX3").string()));
  // A missing component keeps the rest of the path as given.
  EXPECT_EQ(files::Resolve((root_ / "NEU/Datei.bmp").string()), (root_ / "NEU/Datei.bmp").string());
}

TEST_F(FileNames, reading_a_missing_file_names_the_path_as_asked) {
  const std::string asked = root_.string() + "/FEHLT.QX1";
  EXPECT_EQ(test_support::ErrorOf<EFOpenError>([&] { files::ReadFile(asked); }),
            "Datei " + asked + " kann nicht geöffnet werden. Das System kann die angegebene Datei nicht finden");
}

TEST_F(Replacing, an_existing_file_of_any_case_is_replaced_and_keeps_its_mode) {
  const std::string existing = Put("hafen##a.bmp", "old");
#ifndef _WIN32
  fs::permissions(existing, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
  files::WriteFile(root_.string() + "/HAFEN##A.bmp", std::vector<uint8_t>{'n', 'e', 'w'});
  EXPECT_EQ(Content(existing), "new");
  EXPECT_EQ(files::Resolve(root_.string() + "/HAFEN##A.BMP"), root_.string() + "/hafen##a.bmp")
      << "a second file differing only in case";
#ifndef _WIN32
  EXPECT_FALSE(fs::exists(root_ / "HAFEN##A.bmp")) << "a second file differing only in case";
  EXPECT_EQ(fs::status(existing).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
  EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 1) << "temporary file left";
}

TEST_F(Replacing, a_read_only_target_or_missing_folder_is_not_created_and_stays) {
  const std::string target = Put("HAFEN##A.qx1", "keep");
  fs::permissions(target, fs::perms::owner_read);  // on Windows: the read-only attribute
#ifndef _WIN32  // Wine counts no handles of a process
  const auto before = OpenDescriptors();
#endif
  for (int i = 0; i < 20; ++i) EXPECT_THROW(files::WriteFile(target, std::vector<uint8_t>{'x'}), EFCreateError);
#ifndef _WIN32
  EXPECT_EQ(OpenDescriptors(), before) << "a refused write keeps the folder open";
#endif
  EXPECT_EQ(Content(target), "keep");
  const std::string error = test_support::ErrorOf<EFCreateError>(
      [&] { files::WriteFile(root_.string() + "/NEU/HAFEN##A.bmp", std::vector<uint8_t>{'x'}); });
  EXPECT_NE(error.find("Datei \"" + root_.string() + "/NEU/HAFEN##A.bmp\" kann nicht erstellt werden."), std::string::npos)
      << error;
}

#ifndef _WIN32  // a limit on the size of files: POSIX alone has one

TEST_F(Replacing, a_write_that_fails_part_way_leaves_the_old_file_intact) {
  const std::string target = Put("hafen.qx1", "the previous strip");
  // Limit file sizes so that the write fails with EFBIG part-way, as a full disk would.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::vector<uint8_t> big(3 << 20, 0xAB);
  EXPECT_THROW(
      {
        try {
          files::WriteFile(target, big);
        } catch (const EWriteError& e) {
          EXPECT_STREQ(e.what(), "Stream-Schreibfehler");
          throw;
        }
      },
      EWriteError);
  ::setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(Content(target), "the previous strip");
  EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 1) << "temporary file left";
}

#endif

TEST_F(Replacing, gathered_pieces_arrive_in_order_and_a_failure_part_way_keeps_the_old_file) {
  // Pieces of every size around the writer's buffer and vector limits, empty ones among them.
  std::vector<std::vector<uint8_t>> bytes;
  for (size_t size : {size_t(0), size_t(1), size_t(3), size_t(0), size_t(70000), size_t(5)}) bytes.emplace_back(size);
  for (int i = 0; i < 150; ++i) bytes.emplace_back(size_t(997 + i));
  std::vector<uint8_t> expected;
  std::vector<std::span<const uint8_t>> pieces;
  uint8_t next = 1;
  for (std::vector<uint8_t>& piece : bytes) {
    for (uint8_t& b : piece) b = next++;
    expected.insert(expected.end(), piece.begin(), piece.end());
    pieces.emplace_back(piece);
  }
  const std::string target = Put("HAFEN.qx1", "the previous strip");
  {
    files::AtomicWriter out(target);
    out.Write(std::span<const uint8_t>(expected).first(10));  // buffered bytes go first
    out.Write(pieces);
    out.Commit();
  }
  std::vector<uint8_t> head(expected.begin(), expected.begin() + 10);
  head.insert(head.end(), expected.begin(), expected.end());
  EXPECT_EQ(files::ReadFile(target), head);

#ifndef _WIN32  // a limit on the size of files: POSIX alone has one
  files::WriteFile(target, std::vector<uint8_t>{'o', 'l', 'd'});
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 100001;  // ends inside a piece
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  EXPECT_THROW(
      {
        files::AtomicWriter out(target);
        out.Write(pieces);
        out.Commit();
      },
      EWriteError);
  ::setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(Content(target), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 1) << "temporary file left";
#endif
}

namespace {
using ChosenFolderNames = InFolder;
using FolderListings = InFolder;
}  // namespace

TEST_F(ChosenFolderNames, derived_names_are_found_in_the_chosen_files_folder_in_order_of_preference) {
  struct Case {
    std::vector<std::string> entries;  // in scen/
    std::string chosen;                // name in scen/ as chosen
    std::string asked;                 // the program's name in SCEN/
    std::string found;
  } cases[] = {
      // 1. the chosen file's own spelling, the extension in the case of its extension
      {{"HAFEN.QX1", "hafen.qx1"}, "hafen.bmp", "HAFEN.QX1", "hafen.qx1"},
      {{"HAFEN.QX1", "hafen.qx1"}, "hafen.bmp", "HAFEN.qx1", "hafen.qx1"},
      {{"Hafen.QX1", "hafen.qx1"}, "Hafen.BMP", "HAFEN.qx1", "Hafen.QX1"},
      // 2. the derived stem, the extension in the case of the chosen file's: load (".QX1") and
      //    save (".qx1") find the same strip
      {{"HAFEN.QX1", "HAFEN.qx1"}, "Hafen.bmp", "HAFEN.QX1", "HAFEN.qx1"},
      {{"HAFEN.QX1", "HAFEN.qx1"}, "Hafen.bmp", "HAFEN.qx1", "HAFEN.qx1"},
      {{"HAFEN.QX1", "HAFEN.qx1"}, "HAFEN.BMP", "HAFEN.qx1", "HAFEN.QX1"},
      // 3. exactly as derived; 4. the first other variant in byte order
      {{"HAFEN##A.qx1", "hafen##a.qx1"}, "hafen.bmp", "HAFEN##A.qx1", "HAFEN##A.qx1"},
      {{"hAFEN.qx1", "Hafen.Qx1"}, "hafen.bmp", "HAFEN.QX1", "Hafen.Qx1"},
      // the chosen file typed in another case than on disk
      {{"hafen.bmp"}, "HAFEN.BMP", "HAFEN.BMP", "hafen.bmp"},
      // nothing there: the derived name, in the chosen folder
      {{"hafen.bmp"}, "hafen.bmp", "HAFEN##A.qx1", "HAFEN##A.qx1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked + " with chosen " + c.chosen);
    fs::remove_all(root_);
#ifdef _WIN32
    // One folder holds one name in all its letter cases.
    if (c.entries.size() > 1) continue;
#else
    fs::create_directories(root_ / "SCEN");  // a folder that differs only in case: never used
#endif
    for (const std::string& e : c.entries) Put("scen/" + e, e);
    const std::string folder = root_.string() + "/scen/";
    const files::ChosenFolder chosen(folder + c.chosen);
    EXPECT_EQ(chosen.Entry(c.asked), folder + c.found);
    EXPECT_EQ(chosen.Folder(), root_.string() + "/scen");
#ifndef _WIN32
    // Paths of other folders are not bent to the chosen one.
    Put("SCEN/" + c.asked, "wrong folder");
    EXPECT_EQ(files::Resolve(root_.string() + "/SCEN/" + c.asked), root_.string() + "/SCEN/" + c.asked);
#endif
  }
}

TEST_F(FolderListings, a_folder_is_read_once_and_kept_current_with_own_and_other_writes) {
  for (int i = 0; i < 50; ++i) Put("scen/S" + std::to_string(i) + ".bmp", "x");
  const std::string folder = root_.string() + "/scen/";
  const unsigned long long reads = files::FolderReadsSoFar();
  for (int i = 0; i < 50; ++i) {
    EXPECT_TRUE(files::FileExists(folder + "s" + std::to_string(i) + ".BMP"));
    EXPECT_FALSE(files::FileExists(folder + "s" + std::to_string(i) + ".QX1"));
  }
  EXPECT_EQ(files::FolderReadsSoFar() - reads, 1u) << "the folder was read for each name";

  // The program's own writes keep the listing current without reading the folder again.
  files::WriteFile(folder + "NEU##A.qx1", std::vector<uint8_t>{'n'});
  EXPECT_EQ(files::Resolve(folder + "neu##a.QX1"), folder + "NEU##A.qx1");
  EXPECT_EQ(files::FolderReadsSoFar() - reads, 1u);

  // A change by someone else is seen by the folder's time of change. (Within one tick of the
  // coarse file-system clock after the program's own last look it is not: the folder's time is
  // moved on here, as the next tick would.)
  // Wine sets no folder's time: there the test waits for the next tick before each change.
#ifdef _WIN32
  auto nextTick = [] { std::this_thread::sleep_for(std::chrono::milliseconds(1100)); };
  nextTick();
  Put("scen/fremd.qx2", "y");
  EXPECT_EQ(files::Resolve(folder + "FREMD.QX2"), folder + "fremd.qx2");
  nextTick();
  fs::remove(root_ / "scen/fremd.qx2");
#else
  const auto later = fs::last_write_time(root_ / "scen") + std::chrono::seconds(1);
  Put("scen/fremd.qx2", "y");
  fs::last_write_time(root_ / "scen", later);
  EXPECT_EQ(files::Resolve(folder + "FREMD.QX2"), folder + "fremd.qx2");
  fs::remove(root_ / "scen/fremd.qx2");
  fs::last_write_time(root_ / "scen", later + std::chrono::seconds(1));
#endif
  EXPECT_FALSE(files::FileExists(folder + "FREMD.QX2"));
}

TEST_F(Replacing, the_temporary_file_an_interrupted_save_left_is_cleared_by_the_next_save) {
  // Named as a save names its file between writing and renaming, or on a file system without
  // unnamed files.
  Put(files::TemporaryNameFor("HAFEN##A.qx1"), std::string(4096, 'x'));
  files::WriteFile(root_.string() + "/HAFEN##A.qx1", std::vector<uint8_t>{'n', 'e', 'w'});
  EXPECT_EQ(Content(root_.string() + "/HAFEN##A.qx1"), "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 1) << "temporary file left";
  EXPECT_LE(files::TemporaryNameFor(std::string(255, 'N')).size(), 20u);
}


#ifndef _WIN32  // counts descriptors; Wine counts no handles
// Inside a FolderSyncs the files are in place as each commits (only the folder's sync is
// left for later); each folder is kept open once until the sync, and nothing stays open.
TEST_F(Replacing, folder_syncs_leave_files_in_place_and_nothing_open) {
  Put("a/out.bin", "old");
  fs::create_directories(root_ / "b");
  const int before = OpenDescriptors();
  {
    files::FolderSyncs outer;
    for (int i = 0; i < 5; ++i) {
      files::WriteFile((root_ / "a" / ("f" + std::to_string(i))).string(), std::vector<uint8_t>(3, uint8_t('0' + i)));
      files::WriteFile((root_ / "b" / ("f" + std::to_string(i))).string(), std::vector<uint8_t>(2, 'x'));
    }
    files::WriteFile((root_ / "a" / "out.bin").string(), std::vector<uint8_t>{'n', 'e', 'w'});
    EXPECT_EQ("new", Content((root_ / "a" / "out.bin").string()));
    EXPECT_EQ("444", Content((root_ / "a" / "f4").string()));
    EXPECT_EQ(before + 2, OpenDescriptors());  // one per folder, not one per file
    {
      files::FolderSyncs inner;  // nested: its own folders, synced when it ends
      files::WriteFile((root_ / "b" / "g").string(), std::vector<uint8_t>{'g'});
      EXPECT_EQ(before + 3, OpenDescriptors());
    }
    EXPECT_EQ(before + 2, OpenDescriptors());
    outer.Sync();
    EXPECT_EQ(before, OpenDescriptors());
    files::WriteFile((root_ / "b" / "h").string(), std::vector<uint8_t>{'h'});  // still noted after a Sync
    EXPECT_EQ(before + 1, OpenDescriptors());
  }
  EXPECT_EQ(before, OpenDescriptors());
  files::WriteFile((root_ / "b" / "i").string(), std::vector<uint8_t>{'i'});  // none open: synced at once
  EXPECT_EQ(before, OpenDescriptors());
  EXPECT_EQ("g", Content((root_ / "b" / "g").string()));
}
#endif
