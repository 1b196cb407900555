#include "scenario/strip_rows.h"

#include <cstring>

#include "graphics/pixel24.h"

namespace scenario::rows {
namespace {

// A pixel is handled as the 24-bit value of its three bytes, blue in the low byte.
using pixel24::Load;
using pixel24::Store;
inline uint32_t PixelOf(TColor c) { return pixel24::Of(c); }
inline bool Matchable(TColor c) { return (c >> 24) == 0; }

// All ones where the condition holds, else zero.
inline uint32_t Where(bool condition) { return 0u - uint32_t(condition); }

constexpr uint32_t kWhite = 0xFFFFFF;
const uint32_t kAqua = PixelOf(clAqua), kFuchsia = PixelOf(clFuchsia), kGreen = PixelOf(clGreen);

inline unsigned Candidates(uint32_t v) {
  return unsigned(v == kAqua) | unsigned(v == kFuchsia) << 1 | unsigned(v == kGreen) << 2;
}

// Masks and keyed strips are mostly long runs of one colour. Eight pixels, 24 bytes, are
// taken as three 64-bit words, so a run is recognised and written a group at a time; only
// groups that mix colours go pixel by pixel.
constexpr int kGroup = 8;
constexpr int kWords = kGroup * 3 / 8;

struct Group {
  uint64_t w[kWords];
};

inline Group LoadGroup(const uint8_t* p) {
  Group g;
  std::memcpy(g.w, p, sizeof g.w);
  return g;
}

inline void StoreGroup(uint8_t* p, const Group& g) { std::memcpy(p, g.w, sizeof g.w); }

// A group of pixels of one value.
Group Repeat(uint32_t pixel) {
  uint8_t bytes[3 * kGroup];
  for (int i = 0; i < kGroup; ++i) Store(bytes + 3 * i, pixel);
  return LoadGroup(bytes);
}

inline bool AllOnes(const Group& g) {
  uint64_t a = ~uint64_t(0);
  for (uint64_t w : g.w) a &= w;
  return a == ~uint64_t(0);
}

inline bool AllZero(const Group& g) {
  uint64_t a = 0;
  for (uint64_t w : g.w) a |= w;
  return a == 0;
}

// True when some byte of one of the words is zero (exact: no false answers either way).
inline bool AnyZeroByte(const Group& g) {
  uint64_t found = 0;
  for (uint64_t w : g.w) found |= (w - 0x0101010101010101ull) & ~w;
  return (found & 0x8080808080808080ull) != 0;
}

inline Group Xor(const Group& a, const Group& b) {
  Group x;
  for (int i = 0; i < kWords; ++i) x.w[i] = a.w[i] ^ b.w[i];
  return x;
}

// ---- one pixel at a time ----

inline void KeyedToMaskPixels(const uint8_t* pristine, uint8_t* mask, uint8_t* blacked, int from, int to, uint32_t k) {
  for (int i = from; i < to; ++i) {
    const uint32_t p = Load(pristine + 3 * i);
    const uint32_t hit = Where(p == k);
    Store(mask + 3 * i, hit & kWhite);
    Store(blacked + 3 * i, p & ~hit);
  }
}

inline unsigned MaskToKeyedPixels(const uint8_t* mask, const uint8_t* landscape, uint8_t* keyed, uint8_t* replaced,
                                  int from, int to, uint32_t k) {
  unsigned seen = 0;
  for (int i = from; i < to; ++i) {
    const uint32_t m = Load(mask + 3 * i);
    const uint32_t l = Load(landscape + 3 * i);
    seen |= Candidates(~m & l & kWhite);
    const uint32_t white = Where(m == kWhite);
    Store(replaced + 3 * i, (k & white) | (m & ~white));
    Store(keyed + 3 * i, (k & white) | ((l | m) & ~white));
  }
  return seen;
}

}  // namespace

void KeyedToMask(const uint8_t* pristine, uint8_t* mask, uint8_t* blacked, int n, TColor key) {
  if (n <= 0) return;
  if (!Matchable(key)) {  // nothing is the key: all black, and the pixels as they were
    std::memset(mask, 0, size_t(n) * 3);
    std::memcpy(blacked, pristine, size_t(n) * 3);
    return;
  }
  const uint32_t k = PixelOf(key);
  const Group keys = Repeat(k), white = Repeat(kWhite), black{};
  int i = 0;
  for (; i + kGroup <= n; i += kGroup) {
    const Group p = LoadGroup(pristine + 3 * i);
    const Group difference = Xor(p, keys);
    if (AllZero(difference)) {  // a group of the key colour
      StoreGroup(mask + 3 * i, white);
      StoreGroup(blacked + 3 * i, black);
    } else if (!AnyZeroByte(difference)) {  // no byte, so no pixel, equals the key
      StoreGroup(mask + 3 * i, black);
      StoreGroup(blacked + 3 * i, p);
    } else {
      KeyedToMaskPixels(pristine, mask, blacked, i, i + kGroup, k);
    }
  }
  KeyedToMaskPixels(pristine, mask, blacked, i, n, k);
}

void ReplaceColour(const uint8_t* in, uint8_t* out, int n, TColor from, TColor to) {
  if (n > 0) pixel24::Replace(in, out, size_t(n), pixel24::KeyOf(from), PixelOf(to));
}

unsigned MaskToKeyed(const uint8_t* mask, const uint8_t* landscape, uint8_t* keyed, uint8_t* replaced, int n,
                     TColor key) {
  if (n <= 0) return 0;
  const uint32_t k = PixelOf(key);
  const Group keys = Repeat(k), black{};
  unsigned seen = 0;
  int i = 0;
  for (; i + kGroup <= n; i += kGroup) {
    const Group m = LoadGroup(mask + 3 * i);
    if (AllOnes(m)) {  // white mask: the key colour; the inverted mask is black, no candidate
      StoreGroup(keyed + 3 * i, keys);
      StoreGroup(replaced + 3 * i, keys);
    } else if (AllZero(m)) {  // black mask: the landscape pixels as they are
      const Group l = LoadGroup(landscape + 3 * i);
      StoreGroup(keyed + 3 * i, l);
      StoreGroup(replaced + 3 * i, black);
      // Every candidate has a zero byte; landscape pixels without one are none of them.
      if (AnyZeroByte(l))
        for (int j = i; j < i + kGroup; ++j) seen |= Candidates(Load(landscape + 3 * j));
    } else {
      seen |= MaskToKeyedPixels(mask, landscape, keyed, replaced, i, i + kGroup, k);
    }
  }
  return seen | MaskToKeyedPixels(mask, landscape, keyed, replaced, i, n, k);
}

unsigned MaskToKeyedWithoutLandscape(const uint8_t* mask, uint8_t* keyed, uint8_t* replaced, int n, TColor key) {
  const uint32_t k = PixelOf(key);
  unsigned seen = 0;
  for (int i = 0; i < n; ++i) {
    const uint32_t m = Load(mask + 3 * i);
    seen |= Candidates(~m & kWhite);
    const uint32_t white = Where(m == kWhite);
    Store(replaced + 3 * i, (k & white) | (m & ~white));
    Store(keyed + 3 * i, (k & white) | (kWhite & ~white));
  }
  return seen;
}

void PutKeyWhereWhite(const uint8_t* mask, uint8_t* keyed, uint8_t* replaced, int n, TColor key) {
  const uint32_t k = PixelOf(key);
  for (int i = 0; i < n; ++i) {
    if (Load(mask + 3 * i) != kWhite) continue;
    Store(keyed + 3 * i, k);
    Store(replaced + 3 * i, k);
  }
}

}  // namespace scenario::rows
