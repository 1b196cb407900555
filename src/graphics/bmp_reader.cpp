// Reads Windows bitmap files: uncompressed and bit-field pictures keep their own layout,
// run-length pictures are decoded into the device layout and keep the file's bytes.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "errors/errors.h"
#include "files/files.h"
#include "graphics/bitmap.h"
#include "graphics/bmp_format.h"
#include "graphics/bmp_io.h"

namespace {

constexpr TBitFields kMasks555{0x7C00, 0x03E0, 0x001F};

// What the headers and colour table of a file say: the picture's layout and where its
// pixel data lies in the file.
struct Layout {
  bmp::BitmapHeader header;
  std::vector<TRGBQuad> table;
  TPixelFormat format = pfDevice;
  int width = 0, height = 0;
  bool topDown = false;
  bool runLength = false;  // decoded into the device layout
  int storedBits = 0;
  uint64_t dataOffset = 0;  // the pixel data in the file,
  uint64_t dataSize = 0;    // cut to what the file holds
};

// Reads the layout from head, the first bytes of a file of fileSize bytes (all of them, or
// enough to hold its headers and colour table). The file header's pixel offset is trusted
// when it points at or past the end of the colour table and into the file (files with a
// gap before the pixels); otherwise the pixels follow the colour table directly.
Layout ReadLayout(std::span<const uint8_t> head, uint64_t fileSize) {
  bmp::ByteReader in(head);
  const bmp::FileHeader file = bmp::ReadFileHeader(in);
  if (file.Type != bmp::kSignature) errors::ThrowInvalidBitmap();
  Layout l;
  l.header = bmp::ReadBitmapHeader(in);
  l.table = bmp::ReadColorTable(in, bmp::ColorTableEntries(l.header.Info), l.header.Core);

  const bmp::InfoHeader& info = l.header.Info;
  const std::optional<TPixelFormat> format = bmp::LoadedFormat(l.header);
  if (!format) errors::ThrowInvalidBitmap();
  if (info.Width <= 0 || info.Height == 0 || info.Height == std::numeric_limits<int32_t>::min())
    errors::ThrowInvalidBitmap();
  l.format = *format;
  l.width = info.Width;
  l.height = info.Height < 0 ? -info.Height : info.Height;
  l.topDown = info.Height < 0;
  l.runLength = *format == pfDevice;
  // The device layout holds 32 bits per pixel whatever the file's depth.
  l.storedBits = l.runLength ? 32 : info.BitCount;
  if (!TBitmap::SizeFits(l.width, l.height, l.storedBits)) errors::ThrowInvalidBitmap();

  const uint64_t tableEnd = in.Position();
  l.dataOffset = file.OffBits >= tableEnd && file.OffBits < fileSize ? file.OffBits : tableEnd;
  uint64_t size = info.SizeImage;
  if (size == 0) size = l.runLength ? fileSize - l.dataOffset : TBitmap::RowBytes(l.width, info.BitCount) * uint64_t(l.height);
  l.dataSize = std::min(size, fileSize - l.dataOffset);
  return l;
}

// Where the stored rows of an uncompressed picture go, in file order: one piece per row that
// the data reaches (the last one maybe cut short). Rows and bytes the data does not reach
// are zeroed here.
std::vector<files::InputFile::Piece> RowPieces(TBitmap& bitmap, uint64_t dataSize, bool topDown) {
  const size_t rowBytes = bitmap.Stride();
  const int height = bitmap.Height();
  std::vector<files::InputFile::Piece> pieces;
  pieces.reserve(size_t(std::min<uint64_t>(uint64_t(height), dataSize / std::max<size_t>(rowBytes, 1) + 1)));
  for (int i = 0; i < height; ++i) {
    uint8_t* row = bitmap.ScanLine(topDown ? i : height - 1 - i);
    const uint64_t offset = uint64_t(i) * rowBytes;
    const size_t n = offset < dataSize ? size_t(std::min<uint64_t>(rowBytes, dataSize - offset)) : 0;
    if (n > 0) pieces.push_back({row, n});
    if (n < rowBytes) std::memset(row + n, 0, rowBytes - n);
  }
  return pieces;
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

// The palette, masks and file details of a bitmap read with layout l.
void Finish(TBitmap& bitmap, Layout& l) {
  if (!l.runLength) {
    bitmap.SetPalette(std::move(l.table));
    if (l.format == pf16bit || l.format == pfCustom) bitmap.SetMasks(l.header.Masks);
    if (l.format == pf15bit) bitmap.SetMasks(kMasks555);
  }
  const bmp::InfoHeader& info = l.header.Info;
  TBitmapFileInfo& fileInfo = bitmap.FileInfo();
  fileInfo.CoreHeader = l.header.Core;
  fileInfo.ReadDepth = true;
  fileInfo.TopDown = l.topDown;
  fileInfo.XPelsPerMeter = info.XPelsPerMeter;
  fileInfo.YPelsPerMeter = info.YPelsPerMeter;
  fileInfo.ClrImportant = info.ClrImportant;
  fileInfo.Drawn = false;
}

// A whole file held in memory.
void ReadInto(TBitmap& bitmap, std::span<const uint8_t> bytes) {
  Layout l = ReadLayout(bytes, bytes.size());
  const auto data = bytes.subspan(size_t(l.dataOffset), size_t(l.dataSize));
  if (l.runLength) {
    bitmap.Reset(l.width, l.height, l.format, l.storedBits);
    DecodeRunLength(bitmap, data, l.table, l.header.Info.Compression == bmp::kRle4);
    // The device layout has no palette; the file's bytes are what a save writes back.
    bitmap.SetRleFile(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  } else {
    bitmap.ResetForOverwrite(l.width, l.height, l.format, l.storedBits);
    size_t at = 0;
    for (const files::InputFile::Piece& piece : RowPieces(bitmap, l.dataSize, l.topDown)) {
      std::memcpy(piece.data, data.data() + at, piece.size);
      at += piece.size;
    }
  }
  Finish(bitmap, l);
}

// Headers and colour table of usual files fit in this many bytes from the start.
constexpr size_t kHeadBytes = 4096;

// A file read in parts: headers and colour table first, then the pixel rows straight from
// the file into the bitmap, with no copy of the file in memory. Run-length files, whose
// bytes the bitmap keeps, small files and files whose headers the first bytes do not hold
// are read whole; so every file gives exactly what ReadInto gives for its bytes.
void ReadFileInto(TBitmap& bitmap, files::InputFile& file) {
  const uint64_t size = file.Size();
  std::vector<uint8_t> head(size_t(std::min<uint64_t>(size, kHeadBytes)));
  const files::InputFile::Piece headPiece{head.data(), head.size()};
  head.resize(size_t(file.ReadAt(0, std::span<const files::InputFile::Piece>(&headPiece, 1))));
  if (head.size() == size) return ReadInto(bitmap, head);

  std::optional<Layout> layout;
  try {
    layout = ReadLayout(head, size);
  } catch (const Exception&) {
    // Decided on the whole file below, as for any file.
  }
  if (!layout || layout->runLength) {
    const std::vector<uint8_t> bytes = file.ReadAll();
    if (!bytes.empty()) ReadInto(bitmap, bytes);  // a file emptied meanwhile reads as empty
    return;
  }

  Layout& l = *layout;
  bitmap.ResetForOverwrite(l.width, l.height, l.format, l.storedBits);
  const std::vector<files::InputFile::Piece> pieces = RowPieces(bitmap, l.dataSize, l.topDown);
  uint64_t got = file.ReadAt(l.dataOffset, pieces);
  // A file that shrank since it was opened: what it no longer holds stays 0.
  for (const files::InputFile::Piece& piece : pieces) {
    const size_t filled = size_t(std::min<uint64_t>(got, piece.size));
    if (filled < piece.size) std::memset(piece.data + filled, 0, piece.size - filled);
    got -= filled;
  }
  Finish(bitmap, l);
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
  files::InputFile file(path);
  TBitmap loaded;
  if (file.Size() > 0) ReadFileInto(loaded, file);
  // Loading replaces the picture, not the canvas settings.
  loaded.Canvas().CopyMode = Canvas().CopyMode;
  loaded.Canvas().Brush = Canvas().Brush;
  *this = std::move(loaded);
}
