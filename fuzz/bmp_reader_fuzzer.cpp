// Arbitrary bytes read as a Windows bitmap file. Reading either fails with one of the
// program's messages or gives a bitmap whose every pixel can be read, which survives every
// change of pixel format, and which, written out, reads back as the same picture. Read from
// a file (in parts, rows straight into the bitmap) the bytes give what they give in memory.

#include <cstdint>
#include <string>
#include <vector>

#include "errors/errors.h"
#include "fuzz_support.h"
#include "graphics/bitmap_file/bmp_io.h"
#include "graphics/model/bitmap.h"

namespace {

// Pictures above this many stored bytes are refused as too large to hold, so that a small
// file cannot ask for a gigabyte and every run stays quick; the program's own limit is a
// gigabyte, and what lies between is the same code with larger numbers.
constexpr uint64_t kMaxBitmapBytes = uint64_t(1) << 20;
// Pixel-by-pixel checks and the changes of format only for pictures up to this many pixels.
constexpr int64_t kCheckedPixels = int64_t(1) << 16;

std::vector<uint8_t> Pixels24(const TBitmap& b) {
  std::vector<uint8_t> out(size_t(b.Width()) * size_t(b.Height()) * 3);
  for (int y = 0; y < b.Height(); ++y) b.ReadRow24(y, 0, b.Width(), out.data() + size_t(y) * size_t(b.Width()) * 3);
  return out;
}

// Zero masks are written as the usual masks, so such a picture comes back with other colours.
bool HasZeroMask(const TBitmap& b) {
  if (b.PixelFormat() != pf16bit && b.PixelFormat() != pfCustom) return false;
  const TBitFields m = b.Masks();
  return m.Red == 0 || m.Green == 0 || m.Blue == 0;
}

void CheckRoundTrip(const TBitmap& bitmap, bool checkPixels) {
  const std::vector<uint8_t> file = BitmapFileBytes(bitmap);
  TBitmap again;
  try {
    ReadBitmapBytes(again, file);
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    FUZZ_CHECK(false, "a written bitmap does not read back");
  }
  FUZZ_CHECK(again.Width() == bitmap.Width() && again.Height() == bitmap.Height(), "size changed on the way");
  if (HasZeroMask(bitmap)) return;
  FUZZ_CHECK(again.PixelFormat() == bitmap.PixelFormat(), "pixel format changed on the way");
  if (checkPixels) FUZZ_CHECK(Pixels24(again) == Pixels24(bitmap), "pixels changed on the way");
}

void CheckFormatChanges(const TBitmap& bitmap) {
  const std::vector<uint8_t> original = Pixels24(bitmap);
  TBitmap wide = bitmap;
  wide.SetPixelFormat(pf24bit);
  FUZZ_CHECK(Pixels24(wide) == original, "24 bits did not keep every colour");
  for (TPixelFormat format : {pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf32bit, pfDevice}) {
    TBitmap changed = bitmap;
    changed.SetPixelFormat(format);
    FUZZ_CHECK(changed.PixelFormat() == format, "the pixel format was not set");
    FUZZ_CHECK(changed.Width() == bitmap.Width() && changed.Height() == bitmap.Height(), "a format change resized");
    (void)Pixels24(changed);
  }
}

std::vector<uint8_t> StoredRows(const TBitmap& b) {
  std::vector<uint8_t> out;
  for (int y = 0; y < b.Height(); ++y) out.insert(out.end(), b.ScanLine(y), b.ScanLine(y) + b.Stride());
  return out;
}

// The same bytes as a file: the same bitmap, or the same message.
void CheckFileReading(const uint8_t* data, size_t size, const TBitmap* fromMemory, const std::string& memoryError) {
  const std::string path = fuzzing::InScratch("bild.bmp");
  fuzzing::PutFile(path, data, size);
  TBitmap fromFile;
  std::string fileError;
  try {
    fromFile.LoadFromFile(path);
  } catch (const Exception& e) {
    fileError = e.what();
  }
  FUZZ_CHECK(fileError == memoryError, "a file and its bytes in memory read differently");
  if (!fromMemory) return;
  FUZZ_CHECK(fromFile.Width() == fromMemory->Width() && fromFile.Height() == fromMemory->Height() &&
                 fromFile.PixelFormat() == fromMemory->PixelFormat() && fromFile.Palette() == fromMemory->Palette() &&
                 fromFile.Masks() == fromMemory->Masks() && fromFile.RleFile() == fromMemory->RleFile(),
             "a file and its bytes in memory give different bitmaps");
  FUZZ_CHECK(StoredRows(fromFile) == StoredRows(*fromMemory), "a file and its bytes in memory give different rows");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  TBitmap::SetMaxBitmapBytes(kMaxBitmapBytes);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TBitmap bitmap;
  try {
    ReadBitmapBytes(bitmap, std::span<const uint8_t>(data, size));
  } catch (const Exception& e) {
    CheckFileReading(data, size, nullptr, e.what());
    return 0;  // refused with a message: the expected outcome for most inputs
  }
  CheckFileReading(data, size, &bitmap, "");
  const bool small = int64_t(bitmap.Width()) * bitmap.Height() <= kCheckedPixels;
  if (small) (void)Pixels24(bitmap);
  CheckRoundTrip(bitmap, small);
  if (small) {
    try {
      CheckFormatChanges(bitmap);
    } catch (const EOutOfResources&) {
      // A deeper copy of a picture near the size limit may not fit: refused, not broken.
    }
  }
  return 0;
}
