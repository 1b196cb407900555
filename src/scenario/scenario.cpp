#include "scenario/scenario.h"

#include "errors/errors.h"
#include "scenario/names.h"

namespace scenario {

std::string Scenario::BaseName() const { return SplitBaseName(Plan.chosen).BaseName; }
std::string Scenario::BaseExt() const { return SplitBaseName(Plan.chosen).BaseExt; }

TBitmap& LandscapeToDrawOn(Scenario& s) {
  TGraphic* graphic = s.Landscape.Graphic();
  if (graphic == nullptr) {
    TBitmap& white = s.Landscape.Bitmap();
    white.Reset(s.EmptyLandscapeWidth, s.EmptyLandscapeHeight, pfDevice, 32);
    for (int y = 0; y < white.Height(); ++y) {
      uint8_t* p = white.ScanLine(y);
      for (int x = 0; x < white.Width(); ++x, p += 4) p[0] = p[1] = p[2] = 0xFF;
    }
    return white;
  }
  if (dynamic_cast<TBitmap*>(graphic) == nullptr) errors::ThrowPictureHoldsNoBitmap();
  return s.Landscape.Bitmap();
}

}  // namespace scenario
