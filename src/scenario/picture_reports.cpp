#include "scenario/picture_reports.h"

#include <utility>

#include "graphics/jpeg/jpeg_messages.h"
#include "graphics/model/bitmap.h"
#include "graphics/model/picture_warnings.h"

namespace scenario {

void SetThreadDamageHook(DamageHook hook) { picture_warnings::SetThreadHook(std::move(hook)); }

void ReadStripForDamage(const std::string& path) {
  TBitmap scratch;
  scratch.LoadFromFile(path);
}

std::string JpegErrorText(const EJPEG& error) { return jpeg_messages::ErrorText(error); }

}  // namespace scenario
