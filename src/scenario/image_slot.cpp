#include <algorithm>
#include <cstring>

#include "errors/errors.h"
#include "scenario/scenario.h"

namespace scenario {

TCanvas& ImageSlot::Canvas() {
  TGraphic* graphic = Picture.Graphic();
  if (graphic == nullptr) {
    // An image without a picture draws on a white picture of its own size.
    TBitmap& white = Picture.Bitmap();
    white.Reset(std::max(Width, 0), std::max(Height, 0), pfDevice, 32);
    for (int y = 0; y < white.Height(); ++y) {
      uint8_t* p = white.ScanLine(y);
      for (int x = 0; x < white.Width(); ++x, p += 4) p[0] = p[1] = p[2] = 0xFF;
    }
    return white.Canvas();
  }
  if (dynamic_cast<TBitmap*>(graphic) == nullptr)
    throw EInvalidOperation("Ein Bild kann nur geändert werden, wenn es ein Bitmap enthält");
  return Picture.Bitmap().Canvas();
}

}  // namespace scenario
