#include "scenario/picture_reports.h"

#include <utility>

#include "graphics/model/bitmap.h"
#include "graphics/model/picture_warnings.h"

namespace scenario {

void SetThreadDamageHook(DamageHook hook) { picture_warnings::SetThreadHook(std::move(hook)); }

void ReadStripForDamage(const std::string& path) {
  TBitmap scratch;
  scratch.LoadFromFile(path);
}

}  // namespace scenario
