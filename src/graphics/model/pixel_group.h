#pragma once
// Sixteen 24-bit pixels (48 bytes) handled as three 16-byte vectors: the unit in which rows
// that are mostly long runs of one colour are recognised and written a group at a time.
//
// The vectors are the compiler's own vector types, so the same code becomes SSE2 on x86-64
// (nothing newer is assumed: the program runs on any x86-64 machine) and NEON or plain
// integer code elsewhere, with the same results. Two steps that the compiler would do byte by
// byte have an SSE2 form of their own: a comparison collapsed into bits, and bits spread
// back into lanes.

#include <cstdint>
#include <cstring>

#include "graphics/model/pixel24.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pixel_group {

constexpr int kPixels = 16;
constexpr int kBytes = 3 * kPixels;

typedef uint8_t Vector __attribute__((vector_size(16)));
// What a comparison of two Vectors gives: each byte all ones where it holds, zero elsewhere.
typedef int8_t Lanes __attribute__((vector_size(16)));

struct Group {
  Vector v[3];
};

// Vector by vector, so that the compiler keeps a group in registers.
inline Group Load(const uint8_t* p) {
  Group g;
  for (int i = 0; i < 3; ++i) std::memcpy(&g.v[i], p + 16 * i, 16);
  return g;
}

inline void Store(uint8_t* p, const Group& g) {
  for (int i = 0; i < 3; ++i) std::memcpy(p + 16 * i, &g.v[i], 16);
}

// A group of pixels of one value.
inline Group Repeat(uint32_t pixel) {
  uint8_t bytes[kBytes];
  for (int i = 0; i < kPixels; ++i) pixel24::Store(bytes + 3 * i, pixel);
  return Load(bytes);
}

// One bit per lane of a comparison, lane j at bit j. The plain form below is what the
// processor's own instruction (SSE2's byte mask) computes.
namespace portable {
inline unsigned LaneBits(Lanes lanes) {
  uint64_t half[2];
  std::memcpy(half, &lanes, sizeof half);
  // The top bit of byte j lands at bit 56 + j; no two products overlap, so nothing carries.
  auto bits = [](uint64_t x) { return unsigned(((x & 0x8080808080808080ull) * 0x0002040810204081ull) >> 56); };
  return bits(half[0]) | bits(half[1]) << 8;
}
}  // namespace portable

inline unsigned LaneBits(Lanes lanes) {
#if defined(__SSE2__)
  return unsigned(_mm_movemask_epi8((__m128i)lanes));
#else
  return portable::LaneBits(lanes);
#endif
}

inline bool AllOnes(const Group& g) { return LaneBits((g.v[0] & g.v[1] & g.v[2]) == Vector{} - 1) == 0xFFFF; }

inline bool AllZero(const Group& g) { return LaneBits((g.v[0] | g.v[1] | g.v[2]) == Vector{}) == 0xFFFF; }

// The lanes where some of the group's three vectors has a zero byte.
inline Lanes ZeroLanes(const Group& g) {
  const Vector zero{};
  return (g.v[0] == zero) | (g.v[1] == zero) | (g.v[2] == zero);
}

// True when some byte of the group is zero.
inline bool AnyZeroByte(const Group& g) { return LaneBits(ZeroLanes(g)) != 0; }

inline Group Xor(const Group& a, const Group& b) { return {{a.v[0] ^ b.v[0], a.v[1] ^ b.v[1], a.v[2] ^ b.v[2]}}; }
inline Group And(const Group& a, const Group& b) { return {{a.v[0] & b.v[0], a.v[1] & b.v[1], a.v[2] & b.v[2]}}; }
inline Group Or(const Group& a, const Group& b) { return {{a.v[0] | b.v[0], a.v[1] | b.v[1], a.v[2] | b.v[2]}}; }
// NOT a AND b.
inline Group AndNot(const Group& a, const Group& b) { return {{~a.v[0] & b.v[0], ~a.v[1] & b.v[1], ~a.v[2] & b.v[2]}}; }

// ---- Byte sets: one bit per byte of a group, byte j at bit j (48 bits) ----
//
// Groups that mix colours are taken apart with these: which bytes hold a value, which pixels
// hold it in all three bytes, and a group that takes its pixels from one of two groups.

// Bit 3i for every pixel i: the first byte of each pixel.
constexpr uint64_t kFirstBytes = 0x249249249249ull;

inline uint64_t BytesEqual(const Group& g, uint8_t value) {
  const Vector v = Vector{} + value;
  return uint64_t(LaneBits(g.v[0] == v)) | uint64_t(LaneBits(g.v[1] == v)) << 16 |
         uint64_t(LaneBits(g.v[2] == v)) << 32;
}

// Each pixel of the first-byte bits spread over its three bytes (the bits lie three apart,
// so the multiplication adds no carries).
inline uint64_t OverPixels(uint64_t firstBytes) { return firstBytes * 7; }

// The bytes of the pixels whose three bytes are all in the set.
inline uint64_t WholePixels(uint64_t bytes) { return OverPixels(bytes & bytes >> 1 & bytes >> 2 & kFirstBytes); }

// The bytes of the pixels with at least one byte in the set.
inline uint64_t TouchedPixels(uint64_t bytes) { return OverPixels((bytes | bytes >> 1 | bytes >> 2) & kFirstBytes); }

// Sixteen lanes, all ones where the byte's bit is set: the low byte of the bits spread over
// the first eight lanes, the high byte over the others, each lane keeping its own bit.
inline Lanes LanesOf(unsigned bits16) {
#if defined(__SSE2__)
  __m128i x = _mm_cvtsi32_si128(int(bits16));
  x = _mm_unpacklo_epi8(x, x);
  x = _mm_unpacklo_epi16(x, x);
  const Vector spread = (Vector)_mm_unpacklo_epi32(x, x);
#else
  const uint8_t lo = uint8_t(bits16), hi = uint8_t(bits16 >> 8);
  const Vector spread = {lo, lo, lo, lo, lo, lo, lo, lo, hi, hi, hi, hi, hi, hi, hi, hi};
#endif
  const Vector bit = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
  return (spread & bit) == bit;
}

// The bytes of a in the set, those of b elsewhere.
inline Group Select(uint64_t bytes, const Group& a, const Group& b) {
  Group out;
  for (int i = 0; i < 3; ++i) {
    const Vector take = (Vector)LanesOf(unsigned(bytes >> (16 * i)) & 0xFFFF);
    out.v[i] = (a.v[i] & take) | (b.v[i] & ~take);
  }
  return out;
}

}  // namespace pixel_group
