#pragma once
// The benchmark's own inputs, built procedurally from a fixed seed: a colour landscape of
// hills, a lake, fields, houses and trees, and mask strips over bands of it.

#include <cstdint>
#include <string>

#include "graphics/model/bitmap.h"

namespace bench {

// A 24-bit landscape: sky, far mountains, hills, a lake and fields, with houses, trees and
// film grain. The same seed gives the same picture.
TBitmap MakeLandscape(int width, int height, uint64_t seed);

// A mask strip in 24 bits over the landscape band starting at row offset: black where the
// strip covers the landscape (a ridge of foreground and scattered bushes), white where it is
// transparent, a black form marker and the offset written in the four code columns.
TBitmap MakeMaskStrip(int width, int height, int offset, uint64_t seed);

// The folder of a scenario ready for the benchmark, with every file it needs:
//   hafen.jpg            the landscape as a quality-90 JPEG
//   hafen.qx1 .. qx9     nine mask strips (4 bits, as the program writes masks)
//   keyed.jpg            the same landscape
//   keyed.qx1 .. qx9     the nine strips in keyed form (24 bits), made by a save of hafen
//   strip1.bmp           strip 1 as a 1-bit mask file
struct ScenarioFiles {
  std::string folder;
  std::string maskLandscape;   // hafen.jpg: its strips go to keyed form
  std::string keyedLandscape;  // keyed.jpg: its strips go to mask form
  std::string strip1Bit, strip4Bit, strip24Bit;
};

constexpr int kLandscapeWidth = 8000;
constexpr int kLandscapeHeight = 4000;
constexpr int kStripHeight = 300;
constexpr int kStripCount = 9;

// Builds the files in a new folder below parent.
ScenarioFiles MakeScenarioFiles(const std::string& parent);

}  // namespace bench
