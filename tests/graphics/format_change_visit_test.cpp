// A change of pixel format can show each converted row to the caller as soon as it is made.

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "graphics/model/bitmap.h"
#include "graphics/model/palette.h"

namespace {

TBitmap FourBit(int width, int height) {
  TBitmap b;
  b.Reset(width, height, pf4bit, 4);
  b.SetPalette(StandardPalette16());
  for (int y = 0; y < height; ++y)
    for (size_t i = 0; i < b.Stride(); ++i) b.ScanLine(y)[i] = uint8_t(y * 31 + i * 7);
  return b;
}

}  // namespace

TEST(FormatChangeVisit, every_row_is_shown_once_in_order_as_it_ends_up) {
  TBitmap b = FourBit(37, 9);
  std::vector<int> order;
  std::vector<std::vector<uint8_t>> seen;
  b.SetPixelFormat(pf24bit, [&](int y, const uint8_t* row) {
    order.push_back(y);
    seen.emplace_back(row, row + 37 * 3);
  });
  ASSERT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  for (int y = 0; y < 9; ++y) EXPECT_EQ(seen[size_t(y)], std::vector<uint8_t>(b.ScanLine(y), b.ScanLine(y) + 37 * 3)) << y;

  int visits = 0;
  b.SetPixelFormat(pf24bit, [&](int, const uint8_t*) { ++visits; });  // already 24 bits
  EXPECT_EQ(visits, 0);
}

TEST(FormatChangeVisit, a_visitor_that_raises_leaves_the_bitmap_as_it_was) {
  TBitmap b = FourBit(20, 6);
  const TBitmap before = b;
  EXPECT_THROW(b.SetPixelFormat(pf24bit,
                                [](int y, const uint8_t*) {
                                  if (y == 3) throw std::runtime_error("stop");
                                }),
               std::runtime_error);
  EXPECT_EQ(b.PixelFormat(), pf4bit);
  for (int y = 0; y < 6; ++y)
    EXPECT_EQ(std::vector<uint8_t>(b.ScanLine(y), b.ScanLine(y) + b.Stride()),
              std::vector<uint8_t>(before.ScanLine(y), before.ScanLine(y) + before.Stride()));
}
