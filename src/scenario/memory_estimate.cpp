#include "scenario/memory_estimate.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "errors/errors.h"
#include "graphics/bitmap_file/picture_needs.h"
#include "graphics/jpeg/jpeg_image.h"
#include "graphics/model/bitmap.h"
#include "graphics/picture.h"
#include "scenario/names.h"

namespace scenario {
namespace {

uint64_t PixelBytes(int width, int height, int bits) { return TBitmap::RowBytes(width, bits) * uint64_t(height); }

// The landscape as loading leaves it, and what loading it takes on the way.
struct Landscape {
  uint64_t held = 0;     // kept through the save: the bitmap, and the file bytes it keeps
  uint64_t loading = 0;  // at the peak of its load
  TPixelFormat format = pfDevice;
  int width = 0, height = 0;
  bool kindZero = true;  // written as a bitmap whatever the strip form
};

// Headers that cannot be read add nothing: the load then fails there with its own message.
// Only a lack of memory passes on.
bool Known(const PlannedInput& input) {
  if (!input.fault) return true;
  try {
    std::rethrow_exception(input.fault);
  } catch (const EOutOfResources&) {
    throw;
  } catch (...) {
  }
  return false;
}

Landscape LandscapeNeeds(const PlannedInput& input) {
  Landscape l;
  if (!Known(input)) return l;
  if (const auto& needs = input.bitmap) {
    l.held = l.loading = needs->Bytes();
    l.format = needs->format;
    l.width = needs->width;
    l.height = needs->height;
    l.kindZero = needs->format < pf8bit;
    return l;
  }
  const auto& needs = input.jpeg;
  if (!needs) return l;  // no bitmap comes of it
  const uint64_t file = uint64_t(input.stamp.size);  // kept by the JPEG picture
  const uint64_t bitmap = PixelBytes(needs->width, needs->height, needs->bitCount);
  l.held = file + bitmap;
  l.loading = file + bitmap + needs->bufferBytes;
  l.format = needs->bitCount == 8 ? pf8bit : pf24bit;
  l.width = needs->width;
  l.height = needs->height;
  l.kindZero = false;
  return l;
}

// The encoded landscape, held as chunks and once more joined. A JPEG at the quality written
// stays well below the picture's 24-bit size; the chunks round up to 256 KiB.
uint64_t JpegOutputBytes(const Landscape& l) { return 2 * PixelBytes(l.width, l.height, 24) + (uint64_t(1) << 18); }

}  // namespace

uint64_t EstimateScenarioMemory(const std::string& landscapePath) {
  ScenarioPlan plan = MakePlan(landscapePath);
  return EstimateScenarioMemory(plan);
}

uint64_t EstimateScenarioMemory(ScenarioPlan& plan) {
  ReadHeaders(plan);
  const Landscape landscape = LandscapeNeeds(plan.landscape);
  uint64_t peak = landscape.loading;

  // Strip 1 is loaded with the landscape (no file of another kind loads).
  std::optional<BitmapFileNeeds> strip1;
  if (plan.HasStrip(1) && Known(plan.strips[1])) strip1 = plan.strips[1].bitmap;
  const uint64_t firstStrip = strip1 ? strip1->Bytes() : 0;
  peak = std::max(peak, landscape.held + firstStrip);
  // Strips in mask form write the landscape as a bitmap; in keyed form a landscape deeper
  // than 4 bits is encoded as JPEG, with strip 1 still loaded.
  if (!landscape.kindZero) peak = std::max(peak, landscape.held + firstStrip + JpegOutputBytes(landscape));

  // Each strip is loaded, brought to 24 bits, the two scratch pictures take its size (each
  // made anew beside the old one when the size changes), and the converted strip is brought
  // to the 16-colour mask format or to the landscape's format.
  int scratchWidth = 0, scratchHeight = 0;
  uint64_t scratch = 0;  // one scratch picture
  for (int n = 1; n <= 9; ++n) {
    if (!plan.HasStrip(n)) continue;
    if (!Known(plan.strips[n]) || !plan.strips[n].bitmap) break;  // the save fails there
    const BitmapFileNeeds* strip = &*plan.strips[n].bitmap;
    const int w = strip->width, h = strip->height;
    const uint64_t loaded = strip->Bytes();
    const uint64_t wide = PixelBytes(w, h, 24);
    const bool resized = w != scratchWidth || h != scratchHeight;
    const uint64_t made = resized ? wide : 0;
    // Whilst the scratch pictures take the new size, one after the other.
    peak = std::max(peak, landscape.held + loaded + wide + scratch + made + scratch);
    peak = std::max(peak, landscape.held + loaded + wide + wide + made + scratch);
    peak = std::max(peak, landscape.held + loaded + wide + wide + wide);
    // The final format, beside the 24-bit strip and the two scratch pictures.
    const uint64_t mask = PixelBytes(w, h, 4);
    const uint64_t keyed = landscape.format == pfCustom ? 0 : PixelBytes(w, h, TBitmap::FormatBits(landscape.format));
    peak = std::max(peak, landscape.held + 3 * wide + std::max(mask, keyed));
    scratchWidth = w;
    scratchHeight = h;
    scratch = wide;
  }
  return peak;
}

}  // namespace scenario
