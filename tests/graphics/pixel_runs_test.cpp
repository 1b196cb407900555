// Indexed rows are read and written a group of pixels at a time where a group holds one
// index or one colour, and pixel by pixel elsewhere. Whatever the mix, the start and the
// length of a run, the result must be what single pixels give.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "graphics/model/bitmap.h"
#include "graphics/model/palette.h"

namespace {

// A row of runs: stretches of one index whose lengths range from one pixel to many groups.
std::vector<unsigned> RunsOfIndices(std::mt19937& random, int width, unsigned indices) {
  std::vector<unsigned> row;
  while (int(row.size()) < width) {
    const unsigned index = random() % indices;
    const int length = random() % 3 == 0 ? 1 + int(random() % 4) : 1 + int(random() % 60);
    for (int i = 0; i < length && int(row.size()) < width; ++i) row.push_back(index);
  }
  return row;
}

TBitmap Indexed(int bits, int width, int height) {
  TBitmap b;
  b.Reset(width, height, bits == 1 ? pf1bit : bits == 4 ? pf4bit : pf8bit, bits);
  std::vector<TRGBQuad> palette;
  for (int i = 0; i < (1 << bits); ++i) palette.push_back(QuadOf(RGB(uint8_t(i * 37), uint8_t(255 - i), uint8_t(i * 11))));
  if (bits == 8) palette.resize(200);  // indices past the palette read black
  b.SetPalette(palette);
  return b;
}

void PutIndex(TBitmap& b, int x, int y, unsigned index) {
  const int bits = b.BitCount();
  uint8_t& byte = b.ScanLine(y)[x * bits / 8];
  const int shift = 8 - bits - (x * bits) % 8;
  byte = uint8_t((byte & ~(((1u << bits) - 1) << shift)) | (index << shift));
}

std::vector<uint8_t> Pixels(const TBitmap& b, int y, int x0, int n, bool singly) {
  std::vector<uint8_t> out(size_t(n) * 3);
  if (singly)
    for (int i = 0; i < n; ++i) b.ReadRow24(y, x0 + i, 1, out.data() + 3 * i);
  else
    b.ReadRow24(y, x0, n, out.data());
  return out;
}

}  // namespace

TEST(IndexedRuns, reading_a_run_gives_the_colours_of_its_single_pixels) {
  std::mt19937 random(5);
  for (int bits : {1, 4, 8}) {
    const int width = 700;
    TBitmap b = Indexed(bits, width, 4);
    for (int y = 0; y < 4; ++y) {
      const std::vector<unsigned> row = RunsOfIndices(random, width, 1u << bits);
      for (int x = 0; x < width; ++x) PutIndex(b, x, y, row[size_t(x)]);
    }
    for (int trial = 0; trial < 200; ++trial) {
      const int y = int(random() % 4);
      const int x0 = int(random() % width);
      const int n = int(random() % (width - x0 + 1));
      ASSERT_EQ(Pixels(b, y, x0, n, false), Pixels(b, y, x0, n, true))
          << bits << " bits, row " << y << " from " << x0 << ", " << n << " pixels";
    }
  }
}

TEST(IndexedRuns, writing_a_run_gives_the_indices_of_its_single_pixels_and_keeps_its_neighbours) {
  std::mt19937 random(6);
  const std::vector<TRGBQuad>& palette = StandardPalette16();
  for (int bits : {1, 4, 8}) {
    const int width = 500;
    for (int trial = 0; trial < 150; ++trial) {
      // Colours in runs: palette colours (exact) and others (nearest), some runs very short.
      std::vector<uint8_t> colours;
      while (int(colours.size()) < width * 3) {
        const TColor c = random() % 2 ? ColorOf(palette[random() % 16]) : TColor(random() & 0xFFFFFF);
        const int length = random() % 3 == 0 ? 1 : 1 + int(random() % 40);
        for (int i = 0; i < length; ++i) colours.insert(colours.end(), {BlueOf(c), GreenOf(c), RedOf(c)});
      }
      colours.resize(size_t(width) * 3);
      const int x0 = int(random() % width);
      const int n = int(random() % (width - x0 + 1));

      TBitmap whole = Indexed(bits, width, 1), single = Indexed(bits, width, 1);
      whole.SetPalette(std::vector<TRGBQuad>(palette.begin(), palette.begin() + (bits == 1 ? 2 : 16)));
      single.SetPalette(whole.Palette());
      // Neighbours outside the run hold a pattern that must survive.
      for (size_t i = 0; i < whole.Stride(); ++i) whole.ScanLine(0)[i] = single.ScanLine(0)[i] = uint8_t(0x5A ^ i);
      whole.WriteRow24(0, x0, n, colours.data() + size_t(x0) * 3);
      for (int i = 0; i < n; ++i) single.WriteRow24(0, x0 + i, 1, colours.data() + size_t(x0 + i) * 3);
      ASSERT_EQ(std::vector<uint8_t>(whole.ScanLine(0), whole.ScanLine(0) + whole.Stride()),
                std::vector<uint8_t>(single.ScanLine(0), single.ScanLine(0) + single.Stride()))
          << bits << " bits, from " << x0 << ", " << n << " pixels";
    }
  }
}
