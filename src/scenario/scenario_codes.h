#pragma once
// The two codes a load leaves in a scenario. Their values are fixed: the window keeps them in
// its panels' tags and the batch command's -v report prints them as numbers.

namespace scenario {

// How the landscape was read; it decides the format a save writes the landscape in.
enum class LandscapeKind {
  Bitmap16 = 0,   // a BMP file whose bitmap comes out below pf8bit: up to 4 bits, run-length, empty
  Bitmap256 = 1,  // a BMP file read at 8 bits per pixel or more
  Jpeg = 2,       // any extension other than .BMP, set before the file is read: a JPEG landscape
};

// The form of strip 1 as loaded, taken for every strip of the scenario.
enum class StripForm {
  Keyed = 0,  // landscape pixels, one key colour for the transparent ones
  Mask = 1,   // black where the strip covers the landscape, white where it is transparent
};

// A save writes the landscape as a Windows bitmap when the strips go to keyed form or when it
// is a Bitmap16 landscape; otherwise it encodes it as JPEG.
constexpr bool LandscapeSavedAsBitmap(StripForm form, LandscapeKind kind) {
  return form == StripForm::Mask || kind == LandscapeKind::Bitmap16;
}

}  // namespace scenario
