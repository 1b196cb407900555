// Saving the converted scenario: the landscape, then every strip 1 to 9 that exists, each
// read afresh from its file, converted and written under the output stem.

#include <algorithm>

#include "files/files.h"
#include "graphics/jpeg_image.h"
#include "scenario/engine.h"
#include "scenario/names.h"
#include "scenario/strip_layout.h"

namespace scenario {
namespace {

void WriteLandscape(Scenario& s, const std::string& stem) {
  const TBitmap& landscape = s.iBld.Picture.Bitmap();
  // Strips going to keyed form, or a landscape of at most 4 bits, stay a Windows bitmap;
  // otherwise the landscape is encoded as JPEG.
  if (s.StripForm == 1 || s.LandscapeKind == 0) {
    landscape.SaveToFile(stem + ".bmp");
  } else {
    files::WriteFile(stem + ".jpg", TJPEGImage::Encode(landscape));
  }
}

}  // namespace

void Save(Scenario& s, ScenarioWindow& window) {
  if (s.BaseName.empty()) return;
  const std::string stem = OutputStem(s.BaseName, s.StripForm == 1 ? 'A' : 'N');
  WriteLandscape(s, stem);

  for (int n = 1; n <= 9; ++n) {
    const std::string source = StripName(s.BaseName, n, false);
    if (files::FileExists(source)) {
      s.iStr.Picture.Clear();
      TBitmap& strip = s.iStr.Picture.Bitmap();
      strip.LoadFromFile(source);  // read completely before its output (maybe itself) is replaced
      s.iStr.Width = strip.Width();
      s.iStr.Height = strip.Height();
      PlaceScratchImages(s);
      Convert(s);
      s.iStr.Picture.Bitmap().SaveToFile(StripName(stem, n, false));
      window.ProcessMessages();
    }
    s.BandHeight = std::max(s.iStr.Height, kMinBandHeight);
    window.FormResize();
  }
}

}  // namespace scenario
