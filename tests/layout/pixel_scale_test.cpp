#include "layout/pixel_scale.h"

#include <gtest/gtest.h>

namespace {

TEST(PixelScale, pictures_take_whole_device_pixels_per_pixel) {
  const struct {
    double ratio;
    int whole;
  } scales[] = {{1.0, 1}, {1.25, 1}, {1.5, 1}, {1.9999999, 2}, {2.0, 2}, {2.5, 2}, {3.0, 3}, {0.5, 1}};
  for (const auto& c : scales) EXPECT_EQ(layout::WholePixelScale(c.ratio), c.whole) << c.ratio;

  // The logical extent of n pixels drawn so, rounded up.
  const struct {
    int n;
    double ratio;
    int extent;
  } extents[] = {{900, 1.0, 900}, {900, 2.0, 900}, {900, 1.5, 600}, {901, 1.5, 601}, {40, 2.5, 32}, {0, 1.5, 0}};
  for (const auto& c : extents) EXPECT_EQ(layout::LogicalExtent(c.n, c.ratio), c.extent) << c.n << " at " << c.ratio;
}

// Icon pixels at fractional ratios: every block whole, blocks of the ratio's whole part or
// one more, and the 32 pixels of an icon as wide as 32 times the ratio, rounded.
TEST(PixelScale, snapped_edges_give_whole_blocks_that_add_up_to_the_scaled_extent) {
  for (const double ratio : {1.0, 1.25, 1.5, 1.75, 2.0, 2.25}) {
    SCOPED_TRACE(ratio);
    EXPECT_EQ(layout::SnappedEdge(0, ratio), 0);
    EXPECT_EQ(layout::SnappedEdge(32, ratio), int(32 * ratio + 0.5));
    for (int i = 0; i < 32; ++i) {
      const int block = layout::SnappedEdge(i + 1, ratio) - layout::SnappedEdge(i, ratio);
      EXPECT_GE(block, int(ratio)) << i;
      EXPECT_LE(block, int(ratio) + 1) << i;
    }
  }
  EXPECT_EQ(layout::SnappedEdge(1, 1.5), 2);  // 2 and 1 device pixels in turn at 1.5
  EXPECT_EQ(layout::SnappedEdge(2, 1.5), 3);
  EXPECT_EQ(layout::SnappedEdge(3, 1.5), 5);
}

}  // namespace
