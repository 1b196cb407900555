// TBitmap::Assign sits above the folders: taking over a JPEG means decoding it.

#include "errors/errors.h"
#include "graphics/jpeg/jpeg_image.h"
#include "graphics/model/bitmap.h"

void TBitmap::Assign(const TGraphic& source) {
  if (const auto* bitmap = dynamic_cast<const TBitmap*>(&source)) {
    *this = *bitmap;  // a copy; assigning a bitmap to itself changes nothing
    return;
  }
  if (const auto* jpeg = dynamic_cast<const TJPEGImage*>(&source)) {
    jpeg->DecodeTo(*this);
    return;
  }
  errors::ThrowCannotAssign(source.ClassName(), "TBitmap");
}
