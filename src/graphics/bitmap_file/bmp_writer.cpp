// Writes Windows bitmap files: the 40-byte header form (or the 12-byte OS/2 form for bitmaps
// read from such files), rows bottom-up, streamed in chunks so a large landscape is never
// held twice in memory.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "errors/errors.h"
#include "files/files.h"
#include "graphics/bitmap_file/bmp_format.h"
#include "graphics/bitmap_file/bmp_io.h"
#include "graphics/model/bitmap.h"

namespace {

constexpr size_t kChunkBytes = size_t(1) << 20;

// How the bitmap goes into the file.
struct Layout {
  int bits = 0;             // depth written: the device layout goes out as 24 bits
  bool core = false;        // 12-byte OS/2 header, 3-byte colour-table entries
  bool bitFields = false;   // masks follow the header
  std::vector<TRGBQuad> table;
  uint64_t rowBytes = 0;
};

Layout LayoutOf(const TBitmap& bitmap) {
  Layout l;
  const TPixelFormat format = bitmap.PixelFormat();
  l.bits = format == pfDevice ? 24 : bitmap.BitCount();
  // The OS/2 form has no room for channel masks: a bitmap whose layout needs them is
  // written in the 40-byte form, or its colours would be read wrong.
  l.bitFields = format == pf16bit || format == pfCustom;
  l.core = bitmap.FileInfo().CoreHeader && !l.bitFields;
  l.rowBytes = TBitmap::RowBytes(bitmap.Width(), l.bits);

  const std::vector<TRGBQuad>& palette = bitmap.Palette();
  const bool indexed = l.bits <= 8;
  if (l.core) {
    // The OS/2 form has a table at 1, 4 and 8 bits only, and then always a full one.
    if (indexed) {
      const size_t entries = size_t(1) << l.bits;
      l.table.assign(palette.begin(), palette.begin() + std::min(palette.size(), entries));
      l.table.resize(entries);
    }
  } else {
    // Indexed: the bitmap's colour table; deeper: the palette carried over from a file.
    const size_t limit = indexed ? size_t(1) << l.bits : size_t(bmp::kMaxKeptEntries);
    l.table.assign(palette.begin(), palette.begin() + std::min(palette.size(), limit));
  }
  return l;
}

// Zero masks stand for the usual 5-6-5 or 8-8-8 layout.
TBitFields WrittenMasks(const TBitmap& bitmap) {
  const bool wide = bitmap.BitCount() == 32;
  TBitFields m = bitmap.Masks();
  if (m.Red == 0) m.Red = wide ? 0x00FF0000 : kMasks565.Red;
  if (m.Green == 0) m.Green = wide ? 0x0000FF00 : kMasks565.Green;
  if (m.Blue == 0) m.Blue = wide ? 0x000000FF : kMasks565.Blue;
  return m;
}

// File header, info header, masks and colour table.
std::vector<uint8_t> Headers(const TBitmap& bitmap, const Layout& l) {
  const TBitmapFileInfo& info = bitmap.FileInfo();
  const uint64_t headerBytes = l.core ? bmp::kCoreHeaderSize : bmp::kInfoHeaderSize;
  const uint64_t entryBytes = l.core ? bmp::kCoreEntrySize : bmp::kInfoEntrySize;
  const uint64_t offBits = bmp::kFileHeaderSize + headerBytes + (l.bitFields ? bmp::kMasksSize : 0) +
                           entryBytes * l.table.size();
  const uint64_t imageBytes = l.rowBytes * uint64_t(bitmap.Height());
  // Only a bitmap above the storage limit could overflow the 32-bit size fields.
  if (offBits + imageBytes > std::numeric_limits<uint32_t>::max()) errors::ThrowWriteError();

  std::vector<uint8_t> out;
  bmp::FileHeader file;
  file.Type = bmp::kSignature;                     // "BM"
  file.Size = uint32_t(offBits + imageBytes);      // bytes in the whole file
  file.Reserved1 = 0;                              // unused
  file.Reserved2 = 0;                              // unused
  file.OffBits = uint32_t(offBits);                // where the first pixel row starts
  bmp::AppendFileHeader(out, file);

  if (l.core) {
    bmp::CoreHeader core;
    core.Size = bmp::kCoreHeaderSize;              // 12: OS/2 form
    core.Width = uint16_t(bitmap.Width());         // low half of the width
    core.Height = uint16_t(bitmap.Height());       // low half of the height, rows bottom-up
    core.Planes = 1;                               // always one plane
    core.BitCount = uint16_t(l.bits);              // bits per pixel
    bmp::AppendCoreHeader(out, core);
  } else {
    // Resolution and important colours belong to the file the bitmap came from and are
    // kept only while the bitmap still has that file's depth (and, for the colours, is undrawn).
    const bool asRead = info.ReadDepth;
    bmp::InfoHeader h;
    h.Size = bmp::kInfoHeaderSize;                 // 40
    h.Width = bitmap.Width();                      // pixels per row
    h.Height = bitmap.Height();                    // positive: rows stored bottom-up
    h.Planes = 1;                                  // always one plane
    h.BitCount = uint16_t(l.bits);                 // bits per pixel
    h.Compression = l.bitFields ? bmp::kBitFields : bmp::kRgb;  // never compressed
    h.SizeImage = uint32_t(imageBytes);            // padded row length x rows
    h.XPelsPerMeter = asRead ? info.XPelsPerMeter : 0;  // horizontal resolution
    h.YPelsPerMeter = asRead ? info.YPelsPerMeter : 0;  // vertical resolution
    h.ClrUsed = uint32_t(l.table.size());               // entries in the colour table written
    h.ClrImportant = asRead && !info.Drawn ? info.ClrImportant : 0;  // 0: all of them
    bmp::AppendInfoHeader(out, h);
    if (l.bitFields) bmp::AppendMasks(out, WrittenMasks(bitmap));  // red, green, blue
  }
  bmp::AppendColorTable(out, l.table, l.core);
  return out;
}

// Hands one piece to sink.
void Hand(const PiecesSink& sink, std::span<const uint8_t> piece) { sink(std::span(&piece, 1)); }

// Pixel rows from the bottom one up, each padded with zero bytes to its 4-byte boundary. The
// pixel bytes of each row go out where they lie and the padding from a row of zeros, so
// whatever stands in the storage's padding never reaches the file.
void WriteRows(const TBitmap& bitmap, const Layout& l, const PiecesSink& sink) {
  const int width = bitmap.Width();
  const size_t rowBytes = size_t(l.rowBytes);
  const size_t pixelBytes = size_t((uint64_t(width) * uint64_t(l.bits) + 7) / 8);
  const size_t rowsPerChunk = std::max<size_t>(1, kChunkBytes / rowBytes);
  const size_t rows = std::min<size_t>(rowsPerChunk, size_t(bitmap.Height()));

  if (bitmap.PixelFormat() == pfDevice) {  // stored otherwise than written: made row by row
    std::vector<uint8_t> chunk(rows * rowBytes);
    for (int y = bitmap.Height() - 1; y >= 0;) {
      uint8_t* dst = chunk.data();
      for (size_t k = 0; k < rowsPerChunk && y >= 0; ++k, --y, dst += rowBytes) bitmap.ReadRow24(y, 0, width, dst);
      Hand(sink, std::span<const uint8_t>(chunk.data(), size_t(dst - chunk.data())));
    }
    return;
  }
  static constexpr uint8_t kZeros[4] = {};
  const size_t padding = rowBytes - pixelBytes;  // 0 to 3
  std::vector<std::span<const uint8_t>> pieces;
  pieces.reserve(rows * 2);
  for (int y = bitmap.Height() - 1; y >= 0;) {
    pieces.clear();
    for (size_t k = 0; k < rowsPerChunk && y >= 0; ++k, --y) {
      pieces.emplace_back(bitmap.ScanLine(y), pixelBytes);
      if (padding > 0) pieces.emplace_back(kZeros, padding);
    }
    sink(pieces);
  }
}

}  // namespace

void WriteBitmapBytes(const TBitmap& bitmap, const PiecesSink& sink) {
  if (bitmap.Empty()) return;
  const std::vector<uint8_t>& rle = bitmap.RleFile();
  if (!rle.empty()) {
    // Undrawn since it was read from a run-length file: that file again, byte for byte.
    for (size_t pos = 0; pos < rle.size(); pos += kChunkBytes)
      Hand(sink, std::span<const uint8_t>(rle).subspan(pos, std::min(kChunkBytes, rle.size() - pos)));
    return;
  }
  const Layout layout = LayoutOf(bitmap);
  Hand(sink, Headers(bitmap, layout));
  WriteRows(bitmap, layout, sink);
}

std::vector<uint8_t> BitmapFileBytes(const TBitmap& bitmap) {
  std::vector<uint8_t> bytes;
  WriteBitmapBytes(bitmap, [&bytes](std::span<const std::span<const uint8_t>> pieces) {
    for (std::span<const uint8_t> piece : pieces) bytes.insert(bytes.end(), piece.begin(), piece.end());
  });
  return bytes;
}

void TBitmap::SaveToFile(const std::string& path) const {
  files::AtomicWriter out(path);
  WriteBitmapBytes(*this, [&out](std::span<const std::span<const uint8_t>> pieces) { out.Write(pieces); });
  out.Commit();
}
