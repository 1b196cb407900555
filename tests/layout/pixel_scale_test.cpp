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

namespace {

// The panels and buttons of a 1000 x 700 client area in device pixels: the strip frame meets
// the button column and the landscape frame, the band reaches the client area's bottom right,
// the buttons fill their column to its bottom edge and overlap, each viewport stays inside its
// frame; at ratio 1 the logical bounds themselves.
TEST(PixelScale, device_bounds_of_neighbours_meet_at_fractional_ratios) {
  const layout::WindowLayout l = layout::ComputeLayout(1000, 700, 97);
  const auto device = [&](const layout::Bounds& parent, const layout::Bounds& b, double ratio) {
    return layout::DeviceBounds(layout::InClient(parent, b), parent, ratio);
  };
  const layout::Bounds client{};
  EXPECT_EQ(device(client, l.pBtn, 1.0), l.pBtn);
  EXPECT_EQ(device(l.pBtn, l.bEnd, 1.0), l.bEnd);
  for (const double ratio : {1.0, 1.25, 1.5, 1.75, 2.0}) {
    SCOPED_TRACE(ratio);
    const layout::Bounds btn = device(client, l.pBtn, ratio), str = device(client, l.pStr, ratio);
    const layout::Bounds bld = device(client, l.pBld, ratio);
    EXPECT_EQ(str.Left + str.Width, btn.Left);
    EXPECT_EQ(bld.Top + bld.Height, btn.Top);
    EXPECT_EQ(str.Top, btn.Top);
    EXPECT_EQ(btn.Left + btn.Width, layout::SnappedEdge(1000, ratio));
    EXPECT_EQ(btn.Top + btn.Height, layout::SnappedEdge(700, ratio));
    const layout::Bounds lad = device(l.pBtn, l.bLad, ratio), cnv = device(l.pBtn, l.bCnv, ratio);
    const layout::Bounds end = device(l.pBtn, l.bEnd, ratio);
    EXPECT_GT(lad.Top + lad.Height, cnv.Top);  // neighbours overlap
    EXPECT_EQ(end.Top + end.Height, btn.Height);
    const layout::Bounds rStr = device(l.pStr, l.rStr, ratio);
    EXPECT_GT(rStr.Left, 0);
    EXPECT_LT(rStr.Left + rStr.Width, str.Width);
    EXPECT_EQ(rStr.Top + rStr.Height, str.Height - (layout::SnappedEdge(700, ratio) - layout::SnappedEdge(698, ratio)));
  }
}

}  // namespace
