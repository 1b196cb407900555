#include "scenario/strip_rows.h"

#include <bit>
#include <cstring>

#include "graphics/model/pixel24.h"
#include "graphics/model/pixel_group.h"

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

// Masks and keyed strips are mostly long runs of one colour; only the boundaries mix. Rows
// are taken sixteen pixels at a time as three 16-byte vectors (pixel_group.h): a group of
// one colour is recognised and written in a handful of instructions, and a group that mixes
// colours is worked through byte sets, still without a step per pixel. Only the few pixels
// past the last whole group go one by one.
namespace group = pixel_group;
using group::Group;
using group::kPixels;

// How far ahead of the pixel at work the landscape is fetched: about the pixels worked
// through while memory answers.
constexpr int kFetchAhead = 32 * kPixels;

// The rare pixels to look at, one by one. Kept out of line: its byte array would otherwise
// put a stack-protector check on every group, including the many with nothing to look at.
[[gnu::noinline]] unsigned CandidatesAt(const Group& g, uint64_t look) {
  uint8_t bytes[group::kBytes];
  group::Store(bytes, g);
  unsigned seen = 0;
  for (; look != 0; look &= look - 1) seen |= Candidates(Load(bytes + std::countr_zero(look)));
  return seen;
}

// The candidates among sixteen pixels. Every candidate has a zero byte and a byte that is
// not zero, so only pixels with both are looked at (in a strip mostly none).
unsigned CandidatesAmong(const Group& g) {
  const uint64_t zero = group::BytesEqual(g, 0);
  const uint64_t look = group::TouchedPixels(zero) & ~group::WholePixels(zero) & group::kFirstBytes;
  return look == 0 ? 0 : CandidatesAt(g, look);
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
  const Group keys = group::Repeat(k), white = group::Repeat(kWhite), black{};
  int i = 0;
  for (; i + kPixels <= n; i += kPixels) {
    const Group p = group::Load(pristine + 3 * i);
    const Group difference = group::Xor(p, keys);
    if (group::AllZero(difference)) {  // a group of the key colour
      group::Store(mask + 3 * i, white);
      group::Store(blacked + 3 * i, black);
    } else if (!group::AnyZeroByte(difference)) {  // no byte, so no pixel, equals the key
      group::Store(mask + 3 * i, black);
      group::Store(blacked + 3 * i, p);
    } else {  // the key's pixels are those whose three bytes all match it
      const uint64_t hits = group::WholePixels(group::BytesEqual(difference, 0));
      group::Store(mask + 3 * i, group::Select(hits, white, black));
      group::Store(blacked + 3 * i, group::Select(hits, black, p));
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
  const Group keys = group::Repeat(k), black{};
  unsigned seen = 0;
  int i = 0;
  auto more = [&](int at) { return at + kPixels <= n; };
  // The landscape is read only under black and mixed groups. Fetching it ahead through white
  // runs too keeps it streaming, so that a black run does not start by waiting for memory.
  auto fetchAhead = [&](int at) {
    if (at + kFetchAhead < n) __builtin_prefetch(landscape + 3 * (at + kFetchAhead));
  };
  // Inside a run, two groups are tested and written per step.
  auto twoMore = [&](int at) { return at + 2 * kPixels <= n; };
  auto maskAt = [&](int at) { return group::Load(mask + 3 * at); };
  auto twoWhite = [&](int at) { return group::AllOnes(group::And(maskAt(at), maskAt(at + kPixels))); };
  auto twoBlack = [&](int at) { return group::AllZero(group::Or(maskAt(at), maskAt(at + kPixels))); };
  auto putWhite = [&](int at) {
    group::Store(keyed + 3 * at, keys);
    group::Store(replaced + 3 * at, keys);
  };
  group::Lanes zero{};  // zero bytes of the landscape under a black run
  auto putBlack = [&](int at) {
    const Group l = group::Load(landscape + 3 * at);
    group::Store(keyed + 3 * at, l);
    group::Store(replaced + 3 * at, black);
    zero |= group::ZeroLanes(l);
  };
  while (more(i)) {
    const Group m = group::Load(mask + 3 * i);
    if (group::AllOnes(m)) {  // a white run: the key colour; the inverted mask is black, no candidate
      fetchAhead(i);
      putWhite(i);
      for (i += kPixels; twoMore(i) && twoWhite(i); i += 2 * kPixels) {
        fetchAhead(i);
        putWhite(i);
        putWhite(i + kPixels);
      }
    } else if (group::AllZero(m)) {  // a black run: the landscape pixels as they are
      const int from = i;
      zero = group::Lanes{};
      fetchAhead(i);
      putBlack(i);
      for (i += kPixels; twoMore(i) && twoBlack(i); i += 2 * kPixels) {
        fetchAhead(i);
        putBlack(i);
        putBlack(i + kPixels);
      }
      // Every candidate has a zero byte: a run without one shows none.
      if (group::LaneBits(zero) != 0)
        for (int j = from; j < i; j += kPixels) seen |= CandidatesAmong(group::Load(landscape + 3 * j));
    } else {
      fetchAhead(i);
      const Group l = group::Load(landscape + 3 * i);
      const uint64_t white = group::WholePixels(group::BytesEqual(m, 0xFF));
      group::Store(keyed + 3 * i, group::Select(white, keys, group::Or(l, m)));
      group::Store(replaced + 3 * i, group::Select(white, keys, m));
      seen |= CandidatesAmong(group::AndNot(m, l));
      i += kPixels;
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
