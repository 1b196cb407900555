// Large picture memory kept by the thread that freed it: reused for the next picture whose
// every byte is written, never for one that must read as zero, and bounded.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "graphics/memory/memory_budget.h"
#include "graphics/memory/picture_blocks.h"
#include "graphics/memory/picture_bytes.h"
#include "graphics/model/bitmap.h"

namespace {

constexpr size_t kMiB = size_t(1) << 20;

bool AllZero(const uint8_t* p, size_t n) {
  return std::all_of(p, p + n, [](uint8_t b) { return b == 0; });
}

class PictureReuse : public ::testing::Test {
 protected:
  void SetUp() override { picture_blocks::GiveBackIdle(); }
  void TearDown() override { SetMemoryBudgetBytes(savedBudget_); }
  uint64_t savedBudget_ = MemoryBudgetBytes();
};

TEST_F(PictureReuse, FreedBlockServesTheNextPictureOfAboutItsSizeOnTheSameThread) {
  const uint8_t* first;
  {
    PictureBytes a(24 * kMiB, PictureBytes::kUndefined);
    first = a.data();
    std::memset(a.data(), 0x5A, a.size());
  }
  EXPECT_GE(picture_blocks::IdleBytesOfThisThread(), 24 * kMiB);
  PictureBytes b(20 * kMiB, PictureBytes::kUndefined);  // fits, wastes less than half
  EXPECT_EQ(first, b.data());

  // Another thread does not get this thread's idle memory.
  PictureBytes small(3 * kMiB, PictureBytes::kUndefined);
  const uint8_t* smallData = small.data();
  small = PictureBytes();
  const uint8_t* other = nullptr;
  std::thread([&] {
    PictureBytes c(3 * kMiB, PictureBytes::kUndefined);
    other = c.data();
  }).join();
  EXPECT_NE(smallData, other);
}

TEST_F(PictureReuse, BlockIsNotReusedWhereMoreThanHalfOfItWouldLieIdle) {
  const uint8_t* big;
  {
    PictureBytes a(40 * kMiB, PictureBytes::kUndefined);
    big = a.data();
  }
  PictureBytes b(8 * kMiB, PictureBytes::kUndefined);
  EXPECT_NE(big, b.data());
}

// The fault to catch: memory written by an earlier picture handed to one that must be blank.
TEST_F(PictureReuse, ZeroedPicturesReadAsZeroAfterDirtyOnesWereFreed) {
  for (size_t size : {2 * kMiB, 9 * kMiB + 123}) {
    {
      PictureBytes dirty(size, PictureBytes::kUndefined);
      std::memset(dirty.data(), 0xFF, dirty.size());
    }
    PictureBytes zeroed(size, PictureBytes::kZeroed);
    EXPECT_TRUE(AllZero(zeroed.data(), zeroed.size())) << size;
  }
  // The same through bitmaps: Reset and SetSize give black new pixels.
  TBitmap b;
  b.Reset(2000, 1000, pf24bit, 24);
  std::memset(b.ScanLine(0), 0xFF, b.Stride() * 1000);
  b.Reset(1, 1, pf24bit, 24);  // frees the dirty rows
  b.SetSize(2000, 1000);
  for (int y = 0; y < b.Height(); ++y) ASSERT_TRUE(AllZero(b.ScanLine(y), b.Stride())) << y;
  b.Reset(1, 1, pf24bit, 24);
  b.Reset(2000, 1000, pf24bit, 24);
  for (int y = 0; y < b.Height(); ++y) ASSERT_TRUE(AllZero(b.ScanLine(y), b.Stride())) << y;
}

TEST_F(PictureReuse, IdleMemoryStaysWithinItsLimit) {
  SetMemoryBudgetBytes(256 * kMiB);  // a limit of 32 MiB
  ASSERT_EQ(32 * kMiB, picture_blocks::IdleLimitBytes());
  {
    PictureBytes a(8 * kMiB, PictureBytes::kUndefined), b(8 * kMiB, PictureBytes::kUndefined),
        c(8 * kMiB, PictureBytes::kUndefined), d(8 * kMiB, PictureBytes::kUndefined),
        e(8 * kMiB, PictureBytes::kUndefined), big(40 * kMiB, PictureBytes::kUndefined);
  }
  EXPECT_LE(picture_blocks::IdleBytesOfThisThread(), 32 * kMiB);
  EXPECT_GE(picture_blocks::IdleBytesOfThisThread(), 24 * kMiB);  // the newest blocks that fit stay
  // Another thread's idle memory counts against the same limit: it keeps less.
  size_t otherKept = 0;
  std::thread([&] {
    { PictureBytes f(16 * kMiB, PictureBytes::kUndefined); }
    otherKept = picture_blocks::IdleBytesOfThisThread();
  }).join();
  EXPECT_LE(otherKept + picture_blocks::IdleBytesOfThisThread(), 32 * kMiB);
  picture_blocks::GiveBackIdle();
  EXPECT_EQ(0u, picture_blocks::IdleBytesOfThisThread());
}

TEST_F(PictureReuse, SetSizeForOverwriteKeepsTheLayoutAndLeavesPixelsToTheCaller) {
  {
    PictureBytes dirty(3004 * 700, PictureBytes::kUndefined);
    std::memset(dirty.data(), 0xFF, dirty.size());
  }
  TBitmap b;
  b.Reset(10, 10, pf8bit, 8);
  const std::vector<TRGBQuad> palette = b.Palette();
  b.Canvas().CopyMode = SRCPAINT;
  b.SetSizeForOverwrite(3001, 700);
  EXPECT_EQ(3001, b.Width());
  EXPECT_EQ(700, b.Height());
  EXPECT_EQ(pf8bit, b.PixelFormat());
  EXPECT_EQ(size_t(3004), b.Stride());
  EXPECT_EQ(palette.size(), b.Palette().size());
  EXPECT_EQ(SRCPAINT, b.Canvas().CopyMode);
  // The padding after the last pixel is zeroed (it is written to files as it is).
  for (int y = 0; y < b.Height(); ++y) ASSERT_TRUE(AllZero(b.ScanLine(y) + 3001, 3)) << y;
}

}  // namespace
