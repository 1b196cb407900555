#pragma once
// A 24-bit pixel (bytes blue, green, red) handled as one value, blue in the low byte: the
// packing that the canvas copies and the strip conversion's row work share.

#include <cstddef>
#include <cstdint>

#include "graphics/model/color.h"

namespace pixel24 {

inline uint32_t Load(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16; }

inline void Store(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
}

// The packed value of a colour's red, green and blue.
inline uint32_t Of(TColor c) { return uint32_t(BlueOf(c)) | uint32_t(GreenOf(c)) << 8 | uint32_t(RedOf(c)) << 16; }

// The value to look for when pixels of colour c are wanted: a colour with a high byte
// (clInvalid, system colours) matches no 24-bit pixel.
inline uint32_t KeyOf(TColor c) { return (c >> 24) == 0 ? Of(c) : 0xFFFFFFFFu; }

// n pixels: to where the pixel equals key, the pixel itself elsewhere. in and out may be the
// same row (each pixel is read before it is written). Branch-free per pixel: dithered or
// noisy pictures would defeat branch prediction.
inline void Replace(const uint8_t* in, uint8_t* out, size_t n, uint32_t key, uint32_t to) {
  for (size_t i = 0; i < n; ++i) {
    const uint32_t p = Load(in + 3 * i);
    const uint32_t hit = 0u - uint32_t(p == key);
    Store(out + 3 * i, (to & hit) | (p & ~hit));
  }
}

}  // namespace pixel24
