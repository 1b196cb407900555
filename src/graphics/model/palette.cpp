#include "graphics/model/palette.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "graphics/memory/per_thread.h"

namespace {

constexpr uint32_t kUnbuilt = std::numeric_limits<uint32_t>::max();

std::vector<TRGBQuad> MakeStandardPalette16() {
  const TColor colors[16] = {clBlack, clMaroon, clGreen,  clOlive,   clNavy, clPurple, clTeal,  clGray,
                             clSilver, clRed,   clLime,   clYellow,  clBlue, clFuchsia, clAqua, clWhite};
  std::vector<TRGBQuad> palette;
  for (TColor c : colors) palette.push_back(QuadOf(c));
  return palette;
}

// 256 distinct colours:
//   0 ... 215  the 6x6x6 colour cube of the channel levels 00, 33, 66, 99, CC, FF, at
//              index 36 * red level + 6 * green level + blue level (0 black, 215 white);
//   216 ... 223 the colours of the standard 16 that are not in the cube, in their order:
//              maroon, green, olive, navy, purple, teal, gray, silver;
//   224 ... 255 a grey ramp of the levels round(i * 255 / 33), i = 1 ... 32, none of which
//              is a grey of the cube, 80 or C0.
std::vector<TRGBQuad> MakeHalftonePalette() {
  std::vector<TRGBQuad> palette;
  palette.reserve(256);
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) palette.push_back(QuadOf(RGB(uint8_t(r * 51), uint8_t(g * 51), uint8_t(b * 51))));
  for (TColor c : {clMaroon, clGreen, clOlive, clNavy, clPurple, clTeal, clGray, clSilver}) palette.push_back(QuadOf(c));
  for (int i = 1; i <= 32; ++i) {
    const uint8_t level = uint8_t((i * 255 + 16) / 33);
    palette.push_back(QuadOf(RGB(level, level, level)));
  }
  return palette;
}

int Square(int v) { return v * v; }

// Squared distance from v to the nearest and to the farthest value of [lo, hi].
int NearSquare(int v, int lo, int hi) { return v < lo ? Square(lo - v) : v > hi ? Square(v - hi) : 0; }
int FarSquare(int v, int lo, int hi) { return std::max(Square(v - lo), Square(hi - v)); }

}  // namespace

const std::vector<TRGBQuad>& StandardPalette16() {
  static const std::vector<TRGBQuad> palette = MakeStandardPalette16();
  return palette;
}

const std::vector<TRGBQuad>& HalftonePalette() {
  static const std::vector<TRGBQuad> palette = MakeHalftonePalette();
  return palette;
}

TPaletteMapper::TPaletteMapper(const std::vector<TRGBQuad>& palette, size_t maxEntries)
    : entries_(palette.begin(), palette.begin() + std::min({palette.size(), maxEntries, size_t(256)})),
      cacheKey_(size_t(1) << kCacheBits, 0xFFFFFFFFu),
      cacheIndex_(size_t(1) << kCacheBits, 0) {
  allEntries_.resize(entries_.size());
  for (size_t i = 0; i < allEntries_.size(); ++i) allEntries_[i] = uint8_t(i);
  if (entries_.size() > 16) {
    const size_t cells = size_t(1) << (3 * kCellBits);
    cellStart_.assign(cells, kUnbuilt);
    cellCount_.assign(cells, 0);
  }
}

uint8_t TPaletteMapper::Search(uint8_t blue, uint8_t green, uint8_t red) {
  if (entries_.empty()) return 0;
  if (cellStart_.empty()) return SearchAmong(allEntries_.data(), allEntries_.size(), blue, green, red);
  constexpr int kDrop = 8 - kCellBits;
  const uint32_t cell = uint32_t(red >> kDrop) << (2 * kCellBits) | uint32_t(green >> kDrop) << kCellBits |
                        uint32_t(blue >> kDrop);
  if (cellStart_[cell] == kUnbuilt) BuildCell(cell);
  return SearchAmong(cellEntries_.data() + cellStart_[cell], cellCount_[cell], blue, green, red);
}

uint8_t TPaletteMapper::SearchAmong(const uint8_t* candidates, size_t count, int blue, int green, int red) const {
  // Candidates come in index order, so keeping the first of equal distances keeps the lowest index.
  uint8_t best = candidates[0];
  int bestDistance = std::numeric_limits<int>::max();
  for (size_t i = 0; i < count; ++i) {
    const TRGBQuad& e = entries_[candidates[i]];
    const int d = Square(e.rgbRed - red) + Square(e.rgbGreen - green) + Square(e.rgbBlue - blue);
    if (d < bestDistance) {
      bestDistance = d;
      best = candidates[i];
    }
  }
  return best;
}

// A cell's candidates are the entries that can be nearest to some colour of the cell:
// those whose smallest distance to the cell is no more than the smallest, over all
// entries, of the largest distance to the cell. Entries at equal distance all pass, so
// the lowest-index rule still holds within the list.
void TPaletteMapper::BuildCell(uint32_t cell) {
  constexpr int kWidth = 1 << (8 - kCellBits);
  constexpr uint32_t kMask = (1u << kCellBits) - 1;
  const int r0 = int((cell >> (2 * kCellBits)) & kMask) * kWidth;
  const int g0 = int((cell >> kCellBits) & kMask) * kWidth;
  const int b0 = int(cell & kMask) * kWidth;
  const int r1 = r0 + kWidth - 1, g1 = g0 + kWidth - 1, b1 = b0 + kWidth - 1;

  std::array<int, 256> nearest{};
  int bound = std::numeric_limits<int>::max();
  for (size_t i = 0; i < entries_.size(); ++i) {
    const TRGBQuad& e = entries_[i];
    nearest[i] = NearSquare(e.rgbRed, r0, r1) + NearSquare(e.rgbGreen, g0, g1) + NearSquare(e.rgbBlue, b0, b1);
    bound = std::min(bound, FarSquare(e.rgbRed, r0, r1) + FarSquare(e.rgbGreen, g0, g1) + FarSquare(e.rgbBlue, b0, b1));
  }
  cellStart_[cell] = uint32_t(cellEntries_.size());
  for (size_t i = 0; i < entries_.size(); ++i)
    if (nearest[i] <= bound) cellEntries_.push_back(uint8_t(i));
  cellCount_[cell] = uint16_t(cellEntries_.size() - cellStart_[cell]);
}

TPaletteMapper& SharedPaletteMapper(const std::vector<TRGBQuad>& palette, size_t maxEntries) {
  // A few recent mappers, so that copies between two indexed bitmaps do not rebuild them.
  constexpr size_t kKept = 4;
  struct RecentMappers {
    std::array<std::unique_ptr<TPaletteMapper>, kKept> kept;
    size_t next = 0;
  };
  auto& [kept, next] = per_thread::OfThisThread<RecentMappers>();

  const size_t n = std::min({palette.size(), maxEntries, size_t(256)});
  for (auto& mapper : kept) {
    if (!mapper) continue;
    const auto& e = mapper->Entries();
    if (e.size() == n && std::equal(e.begin(), e.end(), palette.begin())) return *mapper;
  }
  auto& slot = kept[next];
  next = (next + 1) % kKept;
  slot = std::make_unique<TPaletteMapper>(palette, maxEntries);
  return *slot;
}
