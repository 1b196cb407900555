// The child process of the Windows tests (tests/windows): saves the test set into a folder,
//   save <folder> <at> <content>   killed at the fault point at (0: none) of its save
//   turns <folder> <id> <rounds>   saves again and again, checking that no other process
//                                  saves there at the same time (exit 3 when one does)

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "files/fault_points.h"
#include "files/folder_lock.h"
#include "save_set.h"

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  const std::string mode = argv[1], folder = argv[2];
  try {
    if (mode == "save") {
      files::sys::faults::Arm(std::atol(argv[3]), 0);
      windows_test::SaveSet(folder, argv[4]);
      return 0;
    }
    if (mode == "turns") {
      const std::filesystem::path busy = std::filesystem::path(folder) / "busy";
      for (int round = 0; round < std::atoi(argv[4]); ++round) {
        files::LockedFolder held(folder);
        // Made without replacing: it is there while another process saves.
        const HANDLE marker = ::CreateFileW(busy.wstring().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (marker == INVALID_HANDLE_VALUE) return 3;
        windows_test::SaveSet(folder, argv[3]);
        ::Sleep(100);
        ::CloseHandle(marker);
      }
      return 0;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 2;
}
