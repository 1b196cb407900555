// The group helpers answer in one step what a byte-by-byte look at the 48 bytes answers. The
// plain lane collapse (used where the processor has no byte-mask instruction) is checked
// here too, on every machine.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "graphics/model/pixel_group.h"

namespace {

using pixel_group::Group;
using pixel_group::kBytes;

Group GroupOf(const uint8_t (&bytes)[kBytes]) { return pixel_group::Load(bytes); }

pixel_group::Lanes LanesFrom(const uint8_t (&on)[16]) {
  pixel_group::Lanes lanes;
  for (int j = 0; j < 16; ++j) lanes[j] = on[j] ? -1 : 0;
  return lanes;
}

uint64_t BytesEqualByHand(const uint8_t (&bytes)[kBytes], uint8_t value) {
  uint64_t set = 0;
  for (int j = 0; j < kBytes; ++j)
    if (bytes[j] == value) set |= uint64_t(1) << j;
  return set;
}

// Pixels whose three bytes are all (whole) or partly (touched) in the set, as byte sets.
uint64_t PixelsByHand(uint64_t set, bool whole) {
  uint64_t out = 0;
  for (int p = 0; p < pixel_group::kPixels; ++p) {
    const unsigned in = unsigned(set >> (3 * p)) & 7;
    if (whole ? in == 7 : in != 0) out |= uint64_t(7) << (3 * p);
  }
  return out;
}

}  // namespace

TEST(PixelGroup, lane_bits_name_the_lanes_that_hold_in_both_forms) {
  std::mt19937 random(3);
  for (int trial = 0; trial < 500; ++trial) {
    uint8_t on[16];
    unsigned expected = 0;
    // Mostly sparse or dense patterns, so that all-set and none-set occur as well.
    const unsigned density = trial % 5;
    for (int j = 0; j < 16; ++j) {
      on[j] = density == 0 ? 0 : density == 4 ? 1 : random() % 4 < density;
      expected |= unsigned(on[j]) << j;
    }
    EXPECT_EQ(pixel_group::LaneBits(LanesFrom(on)), expected) << trial;
    EXPECT_EQ(pixel_group::portable::LaneBits(LanesFrom(on)), expected) << trial;
  }
}

TEST(PixelGroup, tests_and_byte_sets_agree_with_the_bytes) {
  std::mt19937 random(4);
  for (int trial = 0; trial < 2000; ++trial) {
    // Bytes drawn mostly from 0x00 and 0xFF, so whole pixels of either are common.
    uint8_t bytes[kBytes];
    const int mode = trial % 4;  // all 0xFF, all zero, mixed, mixed with other values
    for (uint8_t& b : bytes) {
      if (mode == 0) b = 0xFF;
      else if (mode == 1) b = 0;
      else if (mode == 2 || random() % 3) b = random() % 2 ? 0xFF : 0;
      else b = uint8_t(random());
    }
    if (mode < 2 && trial % 8 >= 4) bytes[random() % kBytes] = uint8_t(1 + random() % 254);  // one byte off
    const Group g = GroupOf(bytes);
    const uint64_t ones = BytesEqualByHand(bytes, 0xFF), zeros = BytesEqualByHand(bytes, 0);
    const uint64_t all = (uint64_t(1) << kBytes) - 1;
    const std::string what = "trial " + std::to_string(trial);

    EXPECT_EQ(pixel_group::AllOnes(g), ones == all) << what;
    EXPECT_EQ(pixel_group::AllZero(g), zeros == all) << what;
    EXPECT_EQ(pixel_group::AnyZeroByte(g), zeros != 0) << what;
    EXPECT_EQ(pixel_group::BytesEqual(g, 0xFF), ones) << what;
    EXPECT_EQ(pixel_group::BytesEqual(g, 0), zeros) << what;
    EXPECT_EQ(pixel_group::WholePixels(ones), PixelsByHand(ones, true)) << what;
    EXPECT_EQ(pixel_group::TouchedPixels(zeros), PixelsByHand(zeros, false)) << what;

    // Select takes each byte from the first group where its bit is set.
    uint8_t other[kBytes], chosen[kBytes], expected[kBytes];
    for (uint8_t& b : other) b = uint8_t(random());
    const uint64_t set = (uint64_t(random()) << 32 | random()) & all;
    for (int j = 0; j < kBytes; ++j) expected[j] = (set >> j & 1) ? bytes[j] : other[j];
    pixel_group::Store(chosen, pixel_group::Select(set, g, GroupOf(other)));
    EXPECT_EQ(0, std::memcmp(chosen, expected, kBytes)) << what;
  }
}
