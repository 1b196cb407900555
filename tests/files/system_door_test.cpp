// What the batch command asks of folders and paths, through src/files.

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "files/folder_entries.h"
#include "files/path_text.h"
#include "files/real_folders.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

TEST(PathText, splits_and_joins_as_written) {
  struct Case {
    const char *path, *name, *parent, *stem;
  };
  const Case cases[] = {
      {"szen/alt/hafen.bmp", "hafen.bmp", "szen/alt", "hafen"},
      {"hafen.tar.jpg", "hafen.tar.jpg", ".", "hafen.tar"},
      {"/hafen.bmp", "hafen.bmp", "/", "hafen"},
      {"szen/.bmp", ".bmp", "szen", ".bmp"},
      {"szen/", "", "szen", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(files::FileNameOf(c.path), c.name) << c.path;
    EXPECT_EQ(files::ParentFolderOf(c.path), c.parent) << c.path;
    EXPECT_EQ(files::StemOf(c.path), c.stem) << c.path;
  }
  EXPECT_EQ(files::JoinPath("ziel/", "berg"), "ziel/berg");
  EXPECT_EQ(files::JoinPath("ziel", ""), "ziel");
#ifdef _WIN32
  // Both separators split; a part is joined with a backslash; a drive is a root.
  const Case windows[] = {
      {"C:\\szen\\alt\\hafen.bmp", "hafen.bmp", "C:\\szen\\alt", "hafen"},
      {"szen\\alt/hafen.bmp", "hafen.bmp", "szen\\alt", "hafen"},
      {"C:\\hafen.bmp", "hafen.bmp", "C:\\", "hafen"},
      {"\\\\server\\share\\hafen.bmp", "hafen.bmp", "\\\\server\\share", "hafen"},
  };
  for (const Case& c : windows) {
    EXPECT_EQ(files::FileNameOf(c.path), c.name) << c.path;
    EXPECT_EQ(files::ParentFolderOf(c.path), c.parent) << c.path;
    EXPECT_EQ(files::StemOf(c.path), c.stem) << c.path;
  }
  EXPECT_EQ(files::JoinPath("ziel", "alt"), "ziel\\alt");
  EXPECT_EQ(files::JoinPath("C:\\ziel", "Höhe\\berg"), "C:\\ziel\\Höhe\\berg");
#else
  EXPECT_EQ(files::JoinPath("ziel", "alt/berg"), "ziel/alt/berg");
#endif
}

#ifndef _WIN32  // links and FIFOs: made by tests on POSIX only

TEST(RealFolders, resolve_links_and_keep_what_does_not_exist_yet) {
  test_support::TempFolder dir("real-folders");
  const std::string real = fs::canonical(dir.path()).string();
  fs::create_directories(dir.path() / "szen/alt");
  fs::create_directory_symlink("szen", dir.path() / "link");
  EXPECT_EQ(files::RealFolder(dir / "link/alt"), real + "/szen/alt");
  EXPECT_EQ(files::RealFolder(dir / "link/../szen/./neu/ziel"), real + "/szen/neu/ziel");
  EXPECT_EQ(files::RealFolder(""), fs::current_path().string());
  EXPECT_EQ(files::FolderBelow(dir / "link/alt", dir / "szen"), "alt");
  EXPECT_EQ(files::FolderBelow(dir / "szen", dir / "szen"), "");
  EXPECT_TRUE(files::SameEntry(dir / "link", dir / "szen"));
  EXPECT_FALSE(files::SameEntry(dir / "szen/alt", dir / "szen"));
  EXPECT_FALSE(files::SameEntry(dir / "fehlt", dir / "fehlt"));
}

TEST(RealFolders, resolve_each_folder_once_per_run) {
  test_support::TempFolder dir("real-folders-once");
  const std::string real = fs::canonical(dir.path()).string();
  fs::create_directories(dir.path() / "a");
  fs::create_directories(dir.path() / "b");
  fs::create_directory_symlink("a", dir.path() / "link");
  files::RealFolders run;
  EXPECT_EQ(run.Of(dir / "link"), real + "/a");
  // Moved meanwhile: the run keeps the folder as it first found it, so that every file of
  // the folder is told apart the same way within one run.
  fs::remove(dir.path() / "link");
  fs::create_directory_symlink("b", dir.path() / "link");
  EXPECT_EQ(run.Of(dir / "link"), real + "/a");
  EXPECT_EQ(files::RealFolders().Of(dir / "link"), real + "/b");
}

#endif

TEST(ListFolder, lists_in_byte_order_and_tells_files_from_folders) {
  test_support::TempFolder dir("list-folder");
  dir.PutText("b.bmp", "b");
  dir.PutText("A.bmp", "a");
  fs::create_directory(dir.path() / "unter");
#ifndef _WIN32
  fs::create_symlink("b.bmp", dir.path() / "c-link.bmp");
  fs::create_directory_symlink("unter", dir.path() / "d-link");
  ASSERT_EQ(::mkfifo((dir / "e.fifo").c_str(), 0600), 0);
#endif
  std::vector<files::FolderEntry> entries;
  ASSERT_EQ(files::ListFolder(dir.path().string(), entries), 0);
  struct Seen {
    std::string name;
    bool file, folder;
  };
#ifdef _WIN32
  const Seen expected[] = {{"A.bmp", true, false}, {"b.bmp", true, false}, {"unter", false, true}};
#else
  const Seen expected[] = {{"A.bmp", true, false},   {"b.bmp", true, false}, {"c-link.bmp", true, false},
                           {"d-link", false, false}, {"e.fifo", false, false}, {"unter", false, true}};
#endif
  ASSERT_EQ(entries.size(), std::size(expected));
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].name, expected[i].name);
    EXPECT_EQ(entries[i].path, dir / expected[i].name);
    EXPECT_EQ(entries[i].file, expected[i].file) << expected[i].name;
    EXPECT_EQ(entries[i].folder, expected[i].folder) << expected[i].name;
  }
}

// A folder that may be listed but not searched is said the same way: the batch command's
// failure tests show it as an ordinary user.
TEST(ListFolder, says_why_a_folder_cannot_be_read) {
  test_support::TempFolder dir("list-folder-errors");
  std::vector<files::FolderEntry> entries;
  EXPECT_EQ(files::ListFolder(dir / "fehlt", entries), ENOENT);
  dir.PutText("datei", "x");
  EXPECT_EQ(files::ListFolder(dir / "datei", entries), ENOTDIR);
}
