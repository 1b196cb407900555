// The processors the program uses without -j are those the process may run on.
#include <gtest/gtest.h>
#include <windows.h>

#include <bit>

#include "platform/processors.h"

TEST(UsableProcessors, are_the_processors_of_the_process_affinity) {
  const HANDLE self = GetCurrentProcess();
  DWORD_PTR process = 0, system = 0;
  ASSERT_TRUE(GetProcessAffinityMask(self, &process, &system));
  SYSTEM_INFO info{};
  GetSystemInfo(&info);
  if (process == system) {
    EXPECT_EQ(platform::UsableProcessors(), int(info.dwNumberOfProcessors));
  }

  const DWORD_PTR highest = DWORD_PTR(1) << (std::bit_width(uint64_t(process)) - 1);
  ASSERT_TRUE(SetProcessAffinityMask(self, highest));
  const int limited = platform::UsableProcessors();
  ASSERT_TRUE(SetProcessAffinityMask(self, process));
  EXPECT_EQ(limited, 1);
  EXPECT_EQ(platform::UsableProcessors(), std::popcount(uint64_t(process)));
}
