#pragma once
// The two fixed palettes of the program and the nearest-colour lookup that indexed
// pixel formats use when they store a colour they cannot hold exactly.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/model/color.h"

// The 16 colours a bitmap gets when it is brought to 4 bits per pixel, in their fixed
// order: black, maroon, green, olive, navy, purple, teal, gray, silver, red, lime,
// yellow, blue, fuchsia, aqua, white. Index 0 is black and index 15 white.
const std::vector<TRGBQuad>& StandardPalette16();

// The 256 colours a bitmap gets when it is brought to 8 bits per pixel (see palette.cpp).
// It holds every colour of StandardPalette16, so 4-bit pictures go to 8 bits unchanged.
const std::vector<TRGBQuad>& HalftonePalette();

// Finds, for a 24-bit colour, the palette entry nearest to it: the smallest squared
// distance (dR² + dG² + dB²), the lowest index among entries at the same distance.
// A colour that is in the palette therefore always maps to an entry of exactly that
// colour. Results are kept in a direct-mapped cache keyed by the colour, so masks and
// flat pictures cost one table probe per pixel. Palettes of more than 16 entries also
// get a lazily built grid of candidate entries per 8x8x8 colour cell, so a cache miss
// on a photograph compares a handful of entries instead of all 256.
class TPaletteMapper {
 public:
  // Considers at most the first maxEntries (and at most 256) entries of palette.
  explicit TPaletteMapper(const std::vector<TRGBQuad>& palette, size_t maxEntries = 256);

  // The entries considered.
  const std::vector<TRGBQuad>& Entries() const { return entries_; }

  // Index of the nearest entry; 0 for an empty palette.
  uint8_t IndexOf(uint8_t blue, uint8_t green, uint8_t red) {
    const uint32_t key = uint32_t(blue) | uint32_t(green) << 8 | uint32_t(red) << 16;
    const uint32_t slot = (key * 0x9E3779B1u) >> (32 - kCacheBits);
    if (cacheKey_[slot] == key) return cacheIndex_[slot];
    const uint8_t index = Search(blue, green, red);
    cacheKey_[slot] = key;
    cacheIndex_[slot] = index;
    return index;
  }

 private:
  static constexpr int kCacheBits = 14;
  static constexpr int kCellBits = 5;  // cells per channel: 32, each 8 values wide

  uint8_t Search(uint8_t blue, uint8_t green, uint8_t red);
  uint8_t SearchAmong(const uint8_t* candidates, size_t count, int blue, int green, int red) const;
  void BuildCell(uint32_t cell);

  std::vector<TRGBQuad> entries_;
  std::vector<uint32_t> cacheKey_;  // 0xFFFFFFFF marks an empty slot (no 24-bit colour has it)
  std::vector<uint8_t> cacheIndex_;
  // Grid of candidate lists, only for palettes of more than 16 entries.
  std::vector<uint32_t> cellStart_;  // offset into cellEntries_, kUnbuilt until first use
  std::vector<uint16_t> cellCount_;
  std::vector<uint8_t> cellEntries_;
  std::vector<uint8_t> allEntries_;  // 0, 1, ... n-1: the candidate list of a plain search
};

// A mapper for the first maxEntries entries of palette, reused from one call to the
// next while the palette stays the same. Row writers call this for every row, so a
// whole picture shares one mapper and its cache. The mappers are kept per thread.
TPaletteMapper& SharedPaletteMapper(const std::vector<TRGBQuad>& palette, size_t maxEntries);
