// Reads Windows bitmap files: uncompressed and bit-field pictures keep their own layout,
// run-length pictures are decoded into the device layout and keep the file's bytes.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "errors/errors.h"
#include "files/files.h"
#include "graphics/bitmap.h"
#include "graphics/bmp_format.h"
#include "graphics/bmp_io.h"

namespace {

constexpr TBitFields kMasks555{0x7C00, 0x03E0, 0x001F};

// Where the pixel data lies. The file header's offset is trusted when it points at or past
// the end of the colour table and into the file (files with a gap before the pixels);
// otherwise the pixels follow the colour table directly. The data is cut to what the file holds.
std::span<const uint8_t> PixelData(bmp::ByteReader& in, const bmp::FileHeader& file,
                                   const bmp::InfoHeader& info, bool runLength, uint64_t rowBytes,
                                   int height) {
  const size_t tableEnd = in.Position();
  const size_t fileSize = tableEnd + in.Remaining();
  if (file.OffBits >= tableEnd && file.OffBits < fileSize) in.Seek(file.OffBits);
  uint64_t size = info.SizeImage;
  if (size == 0) size = runLength ? in.Remaining() : rowBytes * uint64_t(height);
  return in.AtMost(size);
}

// Copies stored rows as they are; rows the data lacks stay 0.
void CopyRows(TBitmap& bitmap, std::span<const uint8_t> data, bool topDown) {
  const size_t rowBytes = bitmap.Stride();
  const int height = bitmap.Height();
  for (int i = 0; i < height; ++i) {
    const size_t offset = size_t(i) * rowBytes;
    if (offset >= data.size()) break;
    const size_t n = std::min(rowBytes, data.size() - offset);
    std::memcpy(bitmap.ScanLine(topDown ? i : height - 1 - i), data.data() + offset, n);
  }
}

// Decodes RLE8 or RLE4 data into a zeroed device-layout bitmap (blue, green, red, 0 per
// pixel), rows from the bottom. Pixels past the right edge or the top are dropped, data cut
// short ends the decode, and pixels never set stay black.
void DecodeRunLength(TBitmap& bitmap, std::span<const uint8_t> data,
                     const std::vector<TRGBQuad>& table, bool rle4) {
  uint8_t device[256][4] = {};  // indices past the table stay black
  for (size_t i = 0; i < table.size() && i < 256; ++i) {
    device[i][0] = table[i].rgbBlue;
    device[i][1] = table[i].rgbGreen;
    device[i][2] = table[i].rgbRed;
  }
  const int64_t width = bitmap.Width();
  const int64_t height = bitmap.Height();
  const size_t size = data.size();
  const uint8_t* src = data.data();

  size_t pos = 0;
  int64_t x = 0;    // may stand at width: the rest of the row is dropped
  int64_t row = 0;  // counted from the bottom
  uint8_t* line = bitmap.ScanLine(int(height - 1));
  auto put = [&](int64_t px, uint8_t index) { std::memcpy(line + px * 4, device[index], 4); };

  while (pos + 2 <= size && row < height) {
    const uint8_t count = src[pos];
    const uint8_t value = src[pos + 1];
    pos += 2;
    if (count > 0) {
      // Encoded run: count pixels of one index, or of two alternating nibbles.
      const int64_t end = std::min(x + count, width);
      if (rle4) {
        const uint8_t pair[2] = {uint8_t(value >> 4), uint8_t(value & 0x0F)};
        for (int64_t px = x; px < end; ++px) put(px, pair[(px - x) & 1]);
      } else {
        for (int64_t px = x; px < end; ++px) put(px, value);
      }
      x = end;
      continue;
    }
    switch (value) {
      case 0:  // end of line
        x = 0;
        if (++row < height) line = bitmap.ScanLine(int(height - 1 - row));
        break;
      case 1:  // end of bitmap
        return;
      case 2: {  // delta: right and up
        if (pos + 2 > size) return;
        x = std::min<int64_t>(x + src[pos], width);
        row += src[pos + 1];
        pos += 2;
        if (row < height) line = bitmap.ScanLine(int(height - 1 - row));
        break;
      }
      default: {  // absolute run of `value` pixels, its bytes padded to 16 bits
        const size_t bytes = rle4 ? (size_t(value) + 1) / 2 : value;
        const size_t available = std::min(bytes, size - pos);
        const uint8_t* run = src + pos;
        const int64_t pixels = std::min<int64_t>(value, rle4 ? int64_t(available) * 2 : int64_t(available));
        const int64_t end = std::min(x + pixels, width);
        if (rle4) {
          for (int64_t px = x; px < end; ++px) {
            const int64_t k = px - x;
            put(px, (k & 1) ? (run[k / 2] & 0x0F) : (run[k / 2] >> 4));
          }
        } else {
          for (int64_t px = x; px < end; ++px) put(px, run[px - x]);
        }
        if (available < bytes) return;
        x = end;
        pos += bytes + (bytes & 1);
        break;
      }
    }
  }
}

void ReadInto(TBitmap& bitmap, std::span<const uint8_t> bytes) {
  bmp::ByteReader in(bytes);
  const bmp::FileHeader file = bmp::ReadFileHeader(in);
  if (file.Type != bmp::kSignature) errors::ThrowInvalidBitmap();
  const bmp::BitmapHeader header = bmp::ReadBitmapHeader(in);
  std::vector<TRGBQuad> table =
      bmp::ReadColorTable(in, bmp::ColorTableEntries(header.Info), header.Core);

  const bmp::InfoHeader& info = header.Info;
  const std::optional<TPixelFormat> format = bmp::LoadedFormat(header);
  if (!format) errors::ThrowInvalidBitmap();
  if (info.Width <= 0 || info.Height == 0 || info.Height == std::numeric_limits<int32_t>::min())
    errors::ThrowInvalidBitmap();
  const int width = info.Width;
  const int height = info.Height < 0 ? -info.Height : info.Height;
  const bool topDown = info.Height < 0;
  const bool runLength = *format == pfDevice;
  // The device layout holds 32 bits per pixel whatever the file's depth.
  const int storedBits = runLength ? 32 : info.BitCount;
  if (!TBitmap::SizeFits(width, height, storedBits)) errors::ThrowInvalidBitmap();

  const auto data = PixelData(in, file, info, runLength,
                              TBitmap::RowBytes(width, info.BitCount), height);
  bitmap.Reset(width, height, *format, storedBits);
  if (runLength) {
    DecodeRunLength(bitmap, data, table, info.Compression == bmp::kRle4);
    // The device layout has no palette; the file's bytes are what a save writes back.
    bitmap.SetRleFile(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  } else {
    CopyRows(bitmap, data, topDown);
    bitmap.SetPalette(std::move(table));
    if (*format == pf16bit || *format == pfCustom) bitmap.SetMasks(header.Masks);
    if (*format == pf15bit) bitmap.SetMasks(kMasks555);
  }

  TBitmapFileInfo& fileInfo = bitmap.FileInfo();
  fileInfo.CoreHeader = header.Core;
  fileInfo.ReadDepth = true;
  fileInfo.TopDown = topDown;
  fileInfo.XPelsPerMeter = info.XPelsPerMeter;
  fileInfo.YPelsPerMeter = info.YPelsPerMeter;
  fileInfo.ClrImportant = info.ClrImportant;
  fileInfo.Drawn = false;
}

}  // namespace

void ReadBitmapBytes(TBitmap& bitmap, std::span<const uint8_t> bytes) {
  TBitmap loaded;
  if (!bytes.empty()) ReadInto(loaded, bytes);
  // Loading replaces the picture, not the canvas settings.
  loaded.Canvas().CopyMode = bitmap.Canvas().CopyMode;
  loaded.Canvas().Brush = bitmap.Canvas().Brush;
  bitmap = std::move(loaded);
}

void TBitmap::LoadFromFile(const std::string& path) {
  ReadBitmapBytes(*this, files::ReadFile(path));
}
