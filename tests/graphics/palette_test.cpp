#include <gtest/gtest.h>

#include <random>
#include <set>

#include "graphics/model/palette.h"

namespace {

std::vector<TColor> ColoursOf(const std::vector<TRGBQuad>& palette) {
  std::vector<TColor> colours;
  for (const TRGBQuad& q : palette) colours.push_back(ColorOf(q));
  return colours;
}

// The nearest entry by the plainest possible search: squared RGB distance over every
// entry, the first of equal distances.
size_t ReferenceNearest(const std::vector<TRGBQuad>& palette, TColor c) {
  size_t best = 0;
  long bestDistance = -1;
  for (size_t i = 0; i < palette.size(); ++i) {
    const long dr = long(palette[i].rgbRed) - RedOf(c);
    const long dg = long(palette[i].rgbGreen) - GreenOf(c);
    const long db = long(palette[i].rgbBlue) - BlueOf(c);
    const long d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

size_t MapperIndex(TPaletteMapper& mapper, TColor c) { return mapper.IndexOf(BlueOf(c), GreenOf(c), RedOf(c)); }

}  // namespace

TEST(Palettes, standard16_holds_the_sixteen_colours_in_their_fixed_order) {
  const std::vector<TColor> expected = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                        0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF,
                                        0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
  EXPECT_EQ(ColoursOf(StandardPalette16()), expected);
  for (const TRGBQuad& q : StandardPalette16()) EXPECT_EQ(q.rgbReserved, 0);
}

TEST(Palettes, halftone_holds_256_distinct_colours_with_the_cube_and_the_standard16) {
  const std::vector<TColor> colours = ColoursOf(HalftonePalette());
  ASSERT_EQ(colours.size(), 256u);
  const std::set<TColor> distinct(colours.begin(), colours.end());
  EXPECT_EQ(distinct.size(), 256u);
  for (TColor c : ColoursOf(StandardPalette16())) EXPECT_TRUE(distinct.count(c)) << std::hex << c;
  for (int r = 0; r <= 255; r += 51)
    for (int g = 0; g <= 255; g += 51)
      for (int b = 0; b <= 255; b += 51) EXPECT_TRUE(distinct.count(RGB(uint8_t(r), uint8_t(g), uint8_t(b))));
  EXPECT_EQ(colours.front(), clBlack);  // new pixels of a resized 8-bit picture are black
}

TEST(PaletteMapper, maps_every_palette_colour_to_an_entry_of_exactly_that_colour) {
  // Duplicates go to the first of them.
  std::vector<TRGBQuad> withDuplicates = StandardPalette16();
  withDuplicates.insert(withDuplicates.begin() + 3, QuadOf(clWhite));
  const std::vector<TRGBQuad>* palettes[] = {&StandardPalette16(), &HalftonePalette(), &withDuplicates};
  for (const auto* palette : palettes) {
    TPaletteMapper mapper(*palette);
    const std::vector<TColor> colours = ColoursOf(*palette);
    for (size_t i = 0; i < colours.size(); ++i) {
      const size_t found = MapperIndex(mapper, colours[i]);
      EXPECT_EQ(colours[found], colours[i]) << std::hex << colours[i];
      EXPECT_LE(found, i);
    }
  }
  TPaletteMapper dup(withDuplicates);
  EXPECT_EQ(MapperIndex(dup, clWhite), 3u);
}

TEST(PaletteMapper, equal_distances_go_to_the_lowest_index) {
  // 0x000001 lies at distance 1 from both entries, whichever comes first.
  TPaletteMapper up({QuadOf(0x000000), QuadOf(0x000002)});
  TPaletteMapper down({QuadOf(0x000002), QuadOf(0x000000)});
  EXPECT_EQ(MapperIndex(up, 0x000001), 0u);
  EXPECT_EQ(MapperIndex(down, 0x000001), 0u);
  // Grey 0x404040 is as far from black as from 0x808080; of the standard 16, black is first.
  TPaletteMapper standard(StandardPalette16());
  EXPECT_EQ(MapperIndex(standard, 0x404040), 0u);
}

TEST(PaletteMapper, agrees_with_a_full_search_for_photo_like_colours) {
  std::mt19937 random(7);
  std::vector<TRGBQuad> randomPalette;
  for (int i = 0; i < 200; ++i) randomPalette.push_back(QuadOf(random() & 0xFFFFFF));
  const std::vector<TRGBQuad> small = {QuadOf(0x102030), QuadOf(0xF0E0D0), QuadOf(0x80FF00)};

  const std::vector<TRGBQuad>* palettes[] = {&HalftonePalette(), &randomPalette, &StandardPalette16(), &small};
  for (const auto* palette : palettes) {
    TPaletteMapper mapper(*palette);
    // Random colours (many share cache slots), then the same colours again from the cache.
    std::vector<TColor> colours;
    for (int i = 0; i < 20000; ++i) colours.push_back(random() & 0xFFFFFF);
    for (int pass = 0; pass < 2; ++pass)
      for (TColor c : colours) ASSERT_EQ(MapperIndex(mapper, c), ReferenceNearest(*palette, c)) << std::hex << c;
  }
}

TEST(PaletteMapper, considers_only_the_entries_allowed_and_gives_0_without_entries) {
  const std::vector<TRGBQuad> palette = {QuadOf(clBlack), QuadOf(clWhite), QuadOf(clRed), QuadOf(clBlue)};
  TPaletteMapper firstTwo(palette, 2);
  EXPECT_EQ(firstTwo.Entries().size(), 2u);
  EXPECT_EQ(MapperIndex(firstTwo, clRed), 0u);  // red is nearer black than white
  TPaletteMapper empty({});
  EXPECT_EQ(MapperIndex(empty, clWhite), 0u);
}

TEST(PaletteMapper, shared_mapper_follows_a_changed_palette) {
  std::vector<TRGBQuad> palette = {QuadOf(clBlack), QuadOf(clWhite)};
  EXPECT_EQ(MapperIndex(SharedPaletteMapper(palette, 2), clWhite), 1u);
  std::swap(palette[0], palette[1]);
  EXPECT_EQ(MapperIndex(SharedPaletteMapper(palette, 2), clWhite), 0u);
  // A longer palette cut to two entries is a different mapper from the whole one.
  palette.push_back(QuadOf(clRed));
  EXPECT_EQ(MapperIndex(SharedPaletteMapper(palette, 2), clRed), 1u);  // black
  EXPECT_EQ(MapperIndex(SharedPaletteMapper(palette, 16), clRed), 2u);
}
