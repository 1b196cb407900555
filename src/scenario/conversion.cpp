// The strip conversion: mask form to keyed form over the landscape, or keyed form to a mask.
//
// The conversion is defined as a sequence of canvas operations: the strip brought to 24 bits
// and copied into the two scratch pictures (StripAsItWas keeps it as it was, Replacements
// receives colour replacements), raster operations and brush copies on the content area, the
// marker pixel, a change of pixel format. Done one after the other, they would walk a strip of a
// landscape's width some ten times. Here their combined effect is computed row by row
// (strip_rows.h), each row as soon as the 24-bit step has made it and while it is still in
// the cache, so each of the three pictures is written once per pixel; the pixels, formats
// and canvas settings that result are those of the operations.

#include <algorithm>
#include <cstring>
#include <exception>
#include <vector>

#include "scenario/engine.h"
#include "scenario/strip_layout.h"
#include "scenario/strip_rows.h"

namespace scenario {
namespace {

// Key candidates in the order they are tried, and the key taken when all three occur.
constexpr TColor kKeyCandidates[] = {clAqua, clFuchsia, clGreen};
constexpr unsigned kCandidateSeen[] = {rows::kSawAqua, rows::kSawFuchsia, rows::kSawGreen};
constexpr TColor kFallbackKey = 0x4000FF;

// The first key candidate that the content area does not show.
TColor KeyFor(unsigned seen) {
  for (int i = 0; i < 3; ++i)
    if (!(seen & kCandidateSeen[i])) return kKeyCandidates[i];
  return kFallbackKey;
}

// Bytes of n pixels (none for n below 1).
inline size_t Bytes(int n) { return size_t(std::max(n, 0)) * 3; }

// Copies n pixels. Empty copies are skipped: on some processors a library copy of no bytes
// still costs as much as a page-table walk.
inline void CopyPixels(uint8_t* to, const uint8_t* from, int n) {
  if (n > 0) std::memcpy(to, from, Bytes(n));
}

// What both directions share: the strip, the scratch pictures and the strip's geometry.
// Rows are converted into StripAsItWas's pixels, which change places with the strip's at the
// end, so that StripAsItWas holds the strip as it was without a copy of its own.
class StripWork {
 public:
  StripWork(TBitmap& strip, TBitmap& replacements, TBitmap& asItWas)
      : strip_(strip), replacements_(replacements), asItWas_(asItWas), w_(strip.Width()), h_(strip.Height()) {
    const TRect content = ContentArea(w_, h_);
    contentWidth_ = std::max(content.Right, 0);
    contentRows_ = std::max(content.Bottom, 0);
  }

  // The scratch pictures: 24-bit pixels (so that they keep every colour exactly) of the
  // strip's size. Every one of their pixels is written below.
  void PrepareScratch() {
    for (TBitmap* scratch : {&replacements_, &asItWas_}) {
      if (scratch->PixelFormat() != pf24bit) scratch->SetPixelFormat(pf24bit);
      scratch->SetSizeForOverwrite(w_, h_);
      scratch->Canvas().CopyMode = SRCCOPY;
      scratch->Changed();
    }
  }

 protected:
  // The converted rows become the strip's; the rows as they were stay in StripAsItWas.
  void TakeConvertedRows() {
    strip_.SwapPixels(asItWas_);
    strip_.Changed();
  }

  TBitmap& strip_;
  TBitmap& replacements_;
  TBitmap& asItWas_;  // takes the converted rows, then changes pixels with the strip
  const int w_, h_;
  int contentWidth_ = 0, contentRows_ = 0;
};

// Keyed form to mask. Per pixel p of the strip as it was and key colour k:
//   content:                 strip white where p = k, black elsewhere;
//                            Replacements black where p = k, p elsewhere
//   marker and code columns: strip white where p is yellow, p elsewhere
//   bottom rows:             unchanged
// then the marker becomes black and the strip a 16-colour picture.
class KeyedToMask : public StripWork {
 public:
  KeyedToMask(TBitmap& strip, TBitmap& replacements, TBitmap& asItWas)
      : StripWork(strip, replacements, asItWas),
        columnsFrom_(std::max(MarkerX(w_), 0)),
        // The form marker as it was; invalid, matching nothing, when there is none. Its
        // colour is the same before and after the 24-bit step.
        key_(strip.Canvas().Pixels(MarkerX(w_), 0)) {}

  void Row(int y, const uint8_t* pristine) {
    uint8_t* converted = asItWas_.ScanLine(y);
    uint8_t* replaced = replacements_.ScanLine(y);
    const int done = y < contentRows_ ? contentWidth_ : 0;
    rows::KeyedToMask(pristine, converted, replaced, done, key_);
    CopyPixels(replaced + Bytes(done), pristine + Bytes(done), w_ - done);
    CopyPixels(converted + Bytes(done), pristine + Bytes(done), columnsFrom_ - done);
    rows::ReplaceColour(pristine + Bytes(columnsFrom_), converted + Bytes(columnsFrom_), w_ - columnsFrom_, clYellow,
                        clWhite);
  }

  void Finish() {
    TakeConvertedRows();
    strip_.Canvas().Brush.Color = clWhite;
    strip_.Canvas().CopyMode = SRCINVERT;
    replacements_.Canvas().Brush.Color = clBlack;
    strip_.Canvas().SetPixels(MarkerX(w_), 0, clBlack);
    strip_.SetPixelFormat(pf4bit);
  }

 private:
  const int columnsFrom_;
  const TColor key_;
};

// Mask form to keyed. Per content pixel m of the strip as it was and landscape pixel L under
// it in the band the offset names: the inverted mask is ANDed with L (left as it is where no
// landscape pixel lies under it) and looked through for the key candidates; then
// Replacements takes the key colour where m is white and m elsewhere, and the strip is ORed
// with Replacements. The rows are written with the first candidate as key and corrected where
// it does not hold. Then the marker takes the key colour and the strip the landscape's pixel
// format.
class MaskToKeyed : public StripWork {
 public:
  MaskToKeyed(Scenario& s, TBitmap& strip, TBitmap& replacements, TBitmap& asItWas, int offset)
      : StripWork(strip, replacements, asItWas), s_(s), offset_(offset) {}

  // The landscape is looked at once the 24-bit step is done, as the operations do.
  void PrepareLandscape() {
    landscape_ = &LandscapeToDrawOn(s_);
    direct_ = landscape_->PixelFormat() == pf24bit && landscape_->BitCount() == 24;
    underWidth_ = std::clamp(landscape_->Width(), 0, contentWidth_);
    if (!direct_) landscapeRow_.resize(Bytes(underWidth_));
  }

  void Row(int y, const uint8_t* pristine) {
    uint8_t* converted = asItWas_.ScanLine(y);
    uint8_t* replaced = replacements_.ScanLine(y);
    int done = 0;
    if (y < contentRows_) {
      done = contentWidth_;
      const int64_t landscapeY = int64_t(offset_) + y;
      const int under = landscapeY < landscape_->Height() ? underWidth_ : 0;
      if (under > 0) {
        const uint8_t* l = landscapeRow_.data();
        if (direct_) l = landscape_->ScanLine(int(landscapeY));
        else landscape_->ReadRow24(int(landscapeY), 0, under, landscapeRow_.data());
        seen_ |= rows::MaskToKeyed(pristine, l, converted, replaced, under, kFirstKey);
      }
      seen_ |= rows::MaskToKeyedWithoutLandscape(pristine + Bytes(under), converted + Bytes(under),
                                                 replaced + Bytes(under), contentWidth_ - under, kFirstKey);
    }
    CopyPixels(replaced + Bytes(done), pristine + Bytes(done), w_ - done);
    CopyPixels(converted + Bytes(done), pristine + Bytes(done), w_ - done);
  }

  void Finish() {
    TakeConvertedRows();
    const TColor key = KeyFor(seen_);
    if (key != kFirstKey)
      for (int y = 0; y < contentRows_; ++y)
        rows::PutKeyWhereWhite(asItWas_.ScanLine(y), strip_.ScanLine(y), replacements_.ScanLine(y), contentWidth_, key);
    strip_.Canvas().CopyMode = SRCPAINT;
    replacements_.Canvas().Brush.Color = key;
    strip_.Canvas().SetPixels(MarkerX(w_), 0, key);
    strip_.SetPixelFormat(s_.Landscape.Bitmap().PixelFormat());
  }

 private:
  static constexpr TColor kFirstKey = kKeyCandidates[0];
  Scenario& s_;
  const int offset_;
  const TBitmap* landscape_ = nullptr;
  bool direct_ = false;
  int underWidth_ = 0;
  std::vector<uint8_t> landscapeRow_;
  unsigned seen_ = 0;
};

// Brings the strip to 24 bits and hands every 24-bit row to work.Row, right after the
// change of format has made it. Whatever has to happen after the 24-bit step and before
// the first row (prepare) happens then, so a failure there leaves the strip at 24 bits.
template <class Work, class Prepare>
void ConvertRows(TBitmap& strip, Work& work, Prepare prepare) {
  if (strip.PixelFormat() == pf24bit) {
    prepare();
    for (int y = 0; y < strip.Height(); ++y) work.Row(y, strip.ScanLine(y));
    return;
  }
  bool prepared = false;
  std::exception_ptr prepareFailed;
  try {
    strip.SetPixelFormat(pf24bit, [&](int y, const uint8_t* row) {
      if (!prepared) {
        try {
          prepare();
        } catch (...) {
          prepareFailed = std::current_exception();
          throw;
        }
        prepared = true;
      }
      work.Row(y, row);
    });
  } catch (...) {
    if (!prepareFailed) throw;
    // The rows were not kept; the 24-bit step itself had succeeded.
    strip.SetPixelFormat(pf24bit);
    std::rethrow_exception(prepareFailed);
  }
  if (!prepared) prepare();  // a strip without rows
}

}  // namespace

void Convert(Scenario& s) {
  TBitmap& strip = s.Strip.Bitmap();
  TBitmap& replacements = s.Replacements.Bitmap();
  TBitmap& asItWas = s.StripAsItWas.Bitmap();
  // The offset code reads the same colours before the 24-bit step as after it.
  const int offset = ReadOffsetCode(strip);
  if (s.StripForm == StripForm::Mask) {
    MaskToKeyed work(s, strip, replacements, asItWas, offset);
    ConvertRows(strip, work, [&] {
      work.PrepareScratch();
      work.PrepareLandscape();
    });
    work.Finish();
  } else {
    KeyedToMask work(strip, replacements, asItWas);
    ConvertRows(strip, work, [&] { work.PrepareScratch(); });
    work.Finish();
  }
}

}  // namespace scenario
