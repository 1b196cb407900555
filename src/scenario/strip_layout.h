#pragma once
// Where the parts of a strip image lie: content area, form marker, offset code.

#include <cstdint>

#include "graphics/model/bitmap.h"

namespace scenario {

// The content area: columns 0 .. W-6, rows 0 .. H-3.
inline TRect ContentArea(int w, int h) { return Rect(0, 0, w - 5, h - 2); }
// The marker column and the four code columns.
inline TRect MarkerAndCodeColumns(int w, int h) { return Rect(w - 5, 0, w, h); }
// The form marker pixel.
inline int MarkerX(int w) { return w - 5; }

// True when the form marker is exactly black (a strip under 5 pixels wide has none).
bool IsMaskForm(const TBitmap& strip);

// The landscape row under the strip's top row: four columns of leading white pixels read as
// decimal digits, each count entering unchanged (a column white to the bottom counts H).
int ReadOffsetCode(const TBitmap& strip);

}  // namespace scenario
