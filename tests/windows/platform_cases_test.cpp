// What the file layer meets on Windows alone: names in another letter case, paths over 260
// characters, the read-only attribute, files other handles hold open, saves of several
// processes into one folder, and the save's fault points (fail or end the process at each).

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "errors/errors.h"
#include "files/fault_points.h"
#include "files/files.h"
#include "files/folder_lock.h"
#include "files/make_folders.h"
#include "files/name_text.h"
#include "save_set.h"
#include "support/error_of.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using test_support::TempFolder;
using windows_test::kOutputs;

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The child program beside this one (tests/windows/child).
std::wstring ChildProgram() {
  wchar_t self[MAX_PATH];
  const DWORD n = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  return (fs::path(std::wstring(self, n)).parent_path() / L"windows_save_child.exe").wstring();
}

// A child process started with args; ended by its handle when it outlives the test's wait.
class Child {
 public:
  explicit Child(const std::string& args) {
    std::wstring command = L"\"" + ChildProgram() + L"\" " + fs::path(args).wstring();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process_))
      throw std::runtime_error("the child program does not start");
    ::CloseHandle(process_.hThread);
  }
  ~Child() {
    ::TerminateProcess(process_.hProcess, 1);  // nothing when it has ended
    ::WaitForSingleObject(process_.hProcess, 10000);
    ::CloseHandle(process_.hProcess);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // Its exit code, after at most a minute (then -1).
  long Wait() {
    if (::WaitForSingleObject(process_.hProcess, 60000) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    ::GetExitCodeProcess(process_.hProcess, &code);
    return long(code);
  }

 private:
  PROCESS_INFORMATION process_{};
};

std::string Content(const fs::path& p) {
  const std::vector<uint8_t> bytes = files::ReadFile(test_support::U8Text(p));
  return {bytes.begin(), bytes.end()};
}

bool HiddenEntryIn(const fs::path& folder) {
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().rfind(".vk", 0) == 0) return true;
  return false;
}

// The set's outputs as they are now: "alt", "neu", "-" for a missing one, "?" for anything
// else (a file half written or mixed).
std::string SetOf(const TempFolder& dir) {
  std::string seen;
  for (const std::string& name : kOutputs) {
    const fs::path p = dir.path() / name;
    const std::string content = fs::exists(p) ? Content(p) : "-";
    seen += (content == "alt" || content == "neu" || content == "-" ? content : "?") + " ";
  }
  return seen;
}
const std::string kOld = "alt alt - ", kNew = "neu neu neu ";

void PutOldSet(const TempFolder& dir) {
  test_support::RemoveTree(dir.path());
  fs::create_directories(dir.path());
  dir.PutText(kOutputs[0], "alt");
  dir.PutText(kOutputs[1], "alt");
}

TEST(WindowsFiles, a_name_in_another_letter_case_is_found_and_replaced_in_place) {
  TempFolder dir("win-case");
  const std::string existing = dir.PutText("Hafen##a.Bmp", "alt");
  EXPECT_TRUE(files::FileExists(dir / "HAFEN##A.BMP"));
  EXPECT_EQ(files::Resolve(dir / "HAFEN##A.BMP"), existing) << "the name as the folder spells it";
  files::WriteFile(dir / "HAFEN##A.BMP", Bytes("neu"));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"Hafen##a.Bmp"}) << "one file, spelt as before";
  EXPECT_EQ(Content(dir.path() / "hafen##a.bmp"), "neu");
}

TEST(WindowsFiles, a_path_longer_than_260_characters_is_read_and_saved) {
  TempFolder dir("win-long");
  std::string folder = dir.path().string();
  for (int i = 0; i < 6; ++i) folder += "\\" + std::string(50, char('a' + i));
  files::MakeFolders(folder);
  const std::string path = folder + "\\HAFEN##A.qx1";
  ASSERT_GT(path.size(), 300u);
  files::WriteFile(path, Bytes("alt"));
  files::WriteFile(path, Bytes("neu"));  // replaced: a backup, a rename, a removal
  EXPECT_EQ(files::ReadFile(files::UpperCase(path)), Bytes("neu"));
  EXPECT_TRUE(files::FileExists(path));
  EXPECT_EQ(files::Resolve(folder + "\\hafen##a.QX1"), path);
  // A save of several files there: its journal, backups and renames.
  windows_test::SaveSet(folder, "neu");
  for (const std::string& name : kOutputs) EXPECT_EQ(files::ReadFile(folder + "\\" + name), Bytes("neu")) << name;
}

TEST(WindowsFiles, a_read_only_file_is_refused_before_anything_is_written) {
  TempFolder dir("win-read-only");
  const std::string target = dir.PutText("HAFEN##A.qx1", "alt");
  ASSERT_TRUE(::SetFileAttributesW(fs::path(target).wstring().c_str(), FILE_ATTRIBUTE_READONLY));
  const std::string expected = "Datei \"" + target + "\" kann nicht erstellt werden. Zugriff verweigert";
  EXPECT_EQ(test_support::ErrorOf<EFCreateError>([&] { files::CheckReplaceable(target); }), expected);
  EXPECT_EQ(test_support::ErrorOf<EFCreateError>([&] { files::WriteFile(target, Bytes("neu")); }), expected);
  EXPECT_EQ(Content(target), "alt");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"HAFEN##A.qx1"}) << "nothing written beside it";
}

TEST(WindowsFiles, a_file_held_open_without_sharing_is_refused_and_one_shared_is_replaced) {
  TempFolder dir("win-locked");
  const std::string target = dir.PutText("HAFEN##A.qx1", "alt");
  const std::wstring wide = fs::path(target).wstring();
  struct Case {
    const char* what;
    DWORD share;
    bool replaced;
  } cases[] = {
      {"read, no sharing of writes or removal", FILE_SHARE_READ, false},
      {"read and written, no sharing of removal", FILE_SHARE_READ | FILE_SHARE_WRITE, false},
      {"a viewer that lets others do anything", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.PutText("HAFEN##A.qx1", "alt");
    const HANDLE held = ::CreateFileW(wide.c_str(), GENERIC_READ, c.share, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const std::string error = test_support::ErrorOf<EFCreateError>([&] { files::WriteFile(target, Bytes("neu")); });
    ::CloseHandle(held);
    if (c.replaced) {
      EXPECT_EQ(error, "");
      EXPECT_EQ(Content(target), "neu");
    } else {
      EXPECT_EQ(error, "Datei \"" + target +
                           "\" kann nicht erstellt werden. Die Datei wird von einem anderen Prozess verwendet");
      EXPECT_EQ(Content(target), "alt");
    }
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"HAFEN##A.qx1"}) << "nothing left beside it";
  }
}

TEST(WindowsFiles, two_processes_saving_into_one_folder_take_turns) {
  TempFolder dir("win-turns");
  PutOldSet(dir);
  Child first("turns " + dir.path().string() + " eins 4");
  Child second("turns " + dir.path().string() + " zwei 4");
  EXPECT_EQ(first.Wait(), 0) << "3: both saved at once";
  EXPECT_EQ(second.Wait(), 0) << "3: both saved at once";
  // The last save's set, whole.
  const std::string set = Content(dir.path() / kOutputs[0]);
  EXPECT_TRUE(set == "eins" || set == "zwei") << set;
  for (const std::string& name : kOutputs) EXPECT_EQ(Content(dir.path() / name), set) << name;
  EXPECT_FALSE(HiddenEntryIn(dir.path()));
}

// A folder is held by its handle and named by its path: a folder renamed meanwhile, with
// another made under its name, fails the save whole.
TEST(WindowsFiles, a_folder_replaced_during_the_save_fails_it_whole) {
  TempFolder dir("win-replaced");
  const fs::path folder = dir.path() / "scen";
  fs::create_directories(folder);
  dir.PutText("scen/HAFEN##A.qx1", "alt");
  std::string error;
  {
    files::LockedFolder locked(folder.string());
    files::AtomicWriter writer(folder.string() + "\\HAFEN##A.qx1", locked.Fd());
    writer.Write(Bytes("neu"));
    ASSERT_TRUE(::MoveFileW(folder.wstring().c_str(), (dir.path() / "alt").wstring().c_str()));
    fs::create_directories(folder);
    files::AtomicWriter* set[] = {&writer};
    error = test_support::ErrorOf<EFCreateError>([&] { files::CommitTogether(locked, set, false); });
  }
  EXPECT_EQ(error, "Der Ordner \"" + folder.string() + "\" wurde während des Speicherns ersetzt");
  EXPECT_TRUE(fs::is_empty(folder)) << "nothing lands in the new folder";
  EXPECT_EQ(Content(dir.path() / "alt" / "HAFEN##A.qx1"), "alt");
  // The new file is removed where the folder is now. Wine tells a handle's path as it was
  // opened (GetFinalPathNameByHandleW does not follow the rename): there it stays under its
  // temporary name, which the next save of the output clears.
  for (const std::string& name : TempFolder::NamesIn(dir.path() / "alt"))
    EXPECT_TRUE(name == "HAFEN##A.qx1" || name == files::TemporaryNameFor("HAFEN##A.qx1")) << name;
}

// The kinds of the calls a save of the set makes, in order, and where its commit is: the sync
// of the journal's commit mark, the last sync.
std::vector<std::string> TraceSave(const TempFolder& dir, size_t& commit) {
  PutOldSet(dir);
  files::sys::faults::Arm(0, 0);
  windows_test::SaveSet(dir.path().string(), "neu");
  const std::vector<std::string> calls = files::sys::faults::CallsSoFar();
  commit = 0;
  for (size_t i = 0; i < calls.size(); ++i)
    if (calls[i] == "sync") commit = i + 1;
  return calls;
}

TEST(WindowsFaults, a_step_that_fails_leaves_all_old_before_the_commit_and_all_new_after_it) {
  TempFolder dir("win-fail");
  size_t commit = 0;
  const std::vector<std::string> calls = TraceSave(dir, commit);
  ASSERT_GE(calls.size(), 12u);
  ASSERT_GT(commit, 0u);
  for (size_t at = 1; at <= calls.size(); ++at) {
    for (const int err : {EIO, ENOSPC, EACCES}) {
      SCOPED_TRACE(std::to_string(at) + ": " + calls[at - 1] + " fails with " + std::to_string(err));
      PutOldSet(dir);
      files::sys::faults::Arm(long(at), err);
      const std::string error = test_support::ErrorOf<Exception>([&] { windows_test::SaveSet(dir.path().string(), "neu"); });
      files::sys::faults::Arm(0, 0);
      if (at <= commit) {
        EXPECT_NE(error, "");
        EXPECT_EQ(SetOf(dir), kOld);
        EXPECT_FALSE(HiddenEntryIn(dir.path()));
      } else {
        EXPECT_EQ(error, "") << "committed: tidying up is left to the next lock";
        EXPECT_EQ(SetOf(dir), kNew);
      }
      { files::LockedFolder recovered(dir.path().string()); }
      EXPECT_EQ(SetOf(dir), at <= commit ? kOld : kNew);
      EXPECT_FALSE(HiddenEntryIn(dir.path()));
    }
  }
}

TEST(WindowsFaults, a_save_ended_at_any_step_is_undone_or_finished_by_the_next_lock) {
  TempFolder dir("win-kill");
  size_t commit = 0;
  const std::vector<std::string> calls = TraceSave(dir, commit);
  for (size_t at = 1; at <= calls.size(); ++at) {
    SCOPED_TRACE(std::to_string(at) + ": ended at " + calls[at - 1]);
    PutOldSet(dir);
    Child child("save " + dir.path().string() + " " + std::to_string(at) + " neu");
    ASSERT_EQ(child.Wait(), 137);
    // Each output old or new, never half written.
    EXPECT_EQ(SetOf(dir).find('?'), std::string::npos) << SetOf(dir);
    // The next lock of the folder (a load or a save) finds the mutex abandoned and recovers.
    { files::LockedFolder recovered(dir.path().string()); }
    EXPECT_EQ(SetOf(dir), at < commit ? kOld : kNew);
    // Ended before its journal, a save leaves its new files under their temporary names (a
    // Windows file has a name from the start), which the next save of the outputs clears.
    for (const std::string& name : dir.Names()) {
      if (name.rfind(".vk", 0) == 0) {
        EXPECT_TRUE(name == files::TemporaryNameFor(kOutputs[0]) || name == files::TemporaryNameFor(kOutputs[1]) ||
                    name == files::TemporaryNameFor(kOutputs[2]))
            << name;
      }
    }
    windows_test::SaveSet(dir.path().string(), "neu");
    EXPECT_EQ(SetOf(dir), kNew);
    EXPECT_FALSE(HiddenEntryIn(dir.path()));
  }
  // Not ended: the save stands.
  PutOldSet(dir);
  Child whole("save " + dir.path().string() + " 0 neu");
  EXPECT_EQ(whole.Wait(), 0);
  EXPECT_EQ(SetOf(dir), kNew);
}

}  // namespace
