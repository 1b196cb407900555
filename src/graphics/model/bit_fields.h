#pragma once
// Bit-field masks of 16- and 32-bit pixels, and the two usual 16-bit layouts.

#include <cstdint>

struct TBitFields {
  uint32_t Red = 0, Green = 0, Blue = 0;
  friend bool operator==(const TBitFields&, const TBitFields&) = default;
};

// 5 bits each, the top bit unused: the layout of pf15bit.
inline constexpr TBitFields kMasks555{0x7C00, 0x03E0, 0x001F};
// 5 bits red, 6 green, 5 blue: the layout of pf16bit and of 16-bit masks left zero.
inline constexpr TBitFields kMasks565{0xF800, 0x07E0, 0x001F};
