#include "layout/window_layout.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using layout::Bounds;
using layout::ComputeLayout;

struct ButtonRow {
  int bandHeight;
  int ladTop, ladHeight, cnvTop, cnvHeight, savTop, savHeight, endTop, endHeight, btnHeight;
};

TEST(Layout, buttons_step_by_quarter_band_and_overlap_by_two_rows) {
  const ButtonRow rows[] = {
      {96, 2, 26, 26, 26, 50, 26, 74, 26, 100},
      {97, 2, 26, 26, 26, 50, 26, 74, 27, 101},
      {100, 2, 27, 27, 27, 52, 27, 77, 27, 104},
      {150, 2, 39, 39, 40, 77, 39, 114, 40, 154},
  };
  for (const ButtonRow& r : rows) {
    SCOPED_TRACE(r.bandHeight);
    const auto l = ComputeLayout(1000, 700, r.bandHeight);
    EXPECT_EQ(l.bLad, (Bounds{2, r.ladTop, 24, r.ladHeight}));
    EXPECT_EQ(l.bCnv, (Bounds{2, r.cnvTop, 24, r.cnvHeight}));
    EXPECT_EQ(l.bSav, (Bounds{2, r.savTop, 24, r.savHeight}));
    EXPECT_EQ(l.bEnd, (Bounds{2, r.endTop, 24, r.endHeight}));
    EXPECT_EQ(l.pBtn.Height, r.btnHeight);
    // The last button ends on the bottom edge of the column.
    EXPECT_EQ(l.bEnd.Top + l.bEnd.Height, l.pBtn.Height);
  }
}

TEST(Layout, panels_of_a_1000_by_700_client_area) {
  const auto l = ComputeLayout(1000, 700, 96);
  EXPECT_EQ(l.pBtn, (Bounds{972, 600, 28, 100}));
  EXPECT_EQ(l.pStr, (Bounds{0, 600, 972, 100}));
  EXPECT_EQ(l.rStr, (Bounds{2, 2, 968, 96}));
  EXPECT_EQ(l.pBld, (Bounds{0, 0, 1000, 600}));
  EXPECT_EQ(l.rBld, (Bounds{2, 2, 996, 596}));

  const auto tall = ComputeLayout(1000, 700, 150);
  EXPECT_EQ(tall.pBtn, (Bounds{972, 546, 28, 154}));
  EXPECT_EQ(tall.pStr, (Bounds{0, 546, 972, 154}));
  EXPECT_EQ(tall.rStr, (Bounds{2, 2, 968, 150}));
  EXPECT_EQ(tall.pBld, (Bounds{0, 0, 1000, 546}));
  EXPECT_EQ(tall.rBld, (Bounds{2, 2, 996, 542}));
}

TEST(Layout, window_smaller_than_the_band_keeps_the_band_on_the_bottom_edge) {
  const auto l = ComputeLayout(20, 50, 96);
  EXPECT_EQ(l.pBtn, (Bounds{-8, -50, 28, 100}));
  EXPECT_EQ(l.pStr, (Bounds{0, -50, -8, 100}));
  EXPECT_EQ(l.rStr.Width, -12);
  EXPECT_EQ(l.pBld, (Bounds{0, 0, 20, -50}));
  EXPECT_EQ(l.rBld, (Bounds{2, 2, 16, -54}));
}

TEST(Layout, huge_band_height_does_not_overflow) {
  const int bh = 1'000'000'000;  // 3 x BH exceeds 32 bits
  const auto l = ComputeLayout(1000, 700, bh);
  EXPECT_EQ(l.bSav.Top, 500'000'002);
  EXPECT_EQ(l.bEnd.Top, 750'000'002);
  EXPECT_EQ(l.bEnd.Height, 250'000'002);
}

struct PanCase {
  int position, delta, viewport, image, expected;
};

TEST(Layout, pan_keeps_a_large_image_covering_its_viewport_and_a_small_one_at_zero) {
  const PanCase cases[] = {
      // 2000 x 1500 landscape in a 996 x 596 viewport: left -1004..0, top -904..0.
      {0, -500, 996, 2000, -500},
      {-500, -504, 996, 2000, -1004},
      {0, -5000, 996, 2000, -1004},
      {-1004, 300, 996, 2000, -704},
      {-10, 5000, 996, 2000, 0},
      {0, -5000, 596, 1500, -904},
      {0, 5000, 596, 1500, 0},
      // 500 x 300 in the same viewport stays at 0 whichever way it is dragged.
      {0, -100, 996, 500, 0},
      {0, 100, 996, 500, 0},
      {0, -100, 596, 300, 0},
      // Exactly as wide as its viewport: no room either way.
      {0, -1, 996, 996, 0},
  };
  for (const PanCase& c : cases) {
    EXPECT_EQ(layout::PanPosition(c.position, c.delta, c.viewport, c.image), c.expected)
        << c.position << " + " << c.delta << " in " << c.viewport << " for " << c.image;
  }
}

// At ratio 1 the frame covers the available area exactly; at any other ratio the client
// keeps clear of the area's edges by one logical pixel before and two after, so that the
// device pixels the toolkit rounds to never carry the frame past them.
TEST(Layout, client_area_fitted_to_a_monitor_for_its_frame) {
  const layout::Bounds area{1280, 24, 1024, 744};
  const layout::Margins frame{1, 21, 1, 5};
  EXPECT_EQ(layout::FitClientToArea(area, frame, 1.0), (Bounds{1281, 45, 1022, 718}));
  EXPECT_EQ(layout::FitClientToArea(area, {}, 1.0), area);
  EXPECT_EQ(layout::FitClientToArea(area, frame, 1.5), (Bounds{1282, 46, 1019, 715}));
  EXPECT_EQ(layout::FitClientToArea(area, frame, 2.0), (Bounds{1282, 46, 1019, 715}));
  EXPECT_EQ(layout::FitClientToArea(Bounds{0, 0, 10, 10}, {8, 8, 8, 8}, 1.0), (Bounds{8, 8, 1, 1}));  // never empty
}

TEST(Layout, scratch_images_lie_one_strip_height_apart_below_the_strip) {
  EXPECT_EQ(layout::ScratchTop(120, 1), 120);
  EXPECT_EQ(layout::ScratchTop(120, 2), 240);
  EXPECT_EQ(layout::ScratchTop(0, 2), 0);
  EXPECT_EQ(layout::ScratchTop(INT_MAX / 2 + 1, 2), INT_MAX);  // twice the strip passes an int
}

}  // namespace

TEST(Layout, band_height_is_the_strip_height_but_at_least_96) {
  const struct {
    int stripHeight, band;
  } cases[] = {{0, 96}, {10, 96}, {40, 96}, {96, 96}, {97, 97}, {120, 120}, {INT_MAX, INT_MAX}};
  for (const auto& c : cases) EXPECT_EQ(layout::BandHeightFor(c.stripHeight), c.band) << c.stripHeight;
}
