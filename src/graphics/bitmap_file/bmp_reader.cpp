// Reads Windows bitmap files: uncompressed and bit-field pictures keep their own layout,
// run-length pictures are decoded into the device layout and keep the file's bytes.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <vector>

#include "errors/errors.h"
#include "files/files.h"
#include "graphics/bitmap_file/bmp_format.h"
#include "graphics/bitmap_file/bmp_io.h"
#include "graphics/bitmap_file/picture_needs.h"
#include "graphics/memory/memory_budget.h"
#include "graphics/model/bitmap.h"
#include "graphics/model/picture_warnings.h"

namespace {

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

// Reads the layout from the headers and colour table at the start of in, a whole file; the
// pixel data is not read. The file header's pixel offset is trusted when it points at or
// past the end of the colour table and into the file (files with a gap before the pixels);
// otherwise the pixels follow the colour table directly.
Layout ReadLayout(bmp::ByteReader& in) {
  const uint64_t fileSize = in.Remaining();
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

// Makes the bitmap for an uncompressed picture. When the data fill every row, the rows are
// left unfilled for them; otherwise the bitmap starts zeroed, and rows the data never reach
// take no memory until something is drawn on them.
void ResetForRows(TBitmap& bitmap, const Layout& l) {
  const uint64_t rowBytes = TBitmap::RowBytes(l.width, l.storedBits);
  if (l.dataSize >= rowBytes * uint64_t(l.height))
    bitmap.ResetForOverwrite(l.width, l.height, l.format, l.storedBits);
  else
    bitmap.Reset(l.width, l.height, l.format, l.storedBits);
}

// Fills the stored rows of an uncompressed picture in file order, as far as the data reach
// (the last row maybe cut short; the rest of it is zero, see ResetForRows), in batches of row
// pieces: read(offset in the data, pieces) fills the pieces and returns the bytes it could.
// Bytes it could not fill (a file that shrank meanwhile) become 0. Returns the bytes read.
template <class Read>
uint64_t FillRows(TBitmap& bitmap, const Layout& l, Read read) {
  constexpr size_t kRowsPerBatch = 1024;
  const size_t rowBytes = bitmap.Stride();
  const int height = bitmap.Height();
  std::vector<files::InputFile::Piece> pieces;
  pieces.reserve(size_t(std::min<uint64_t>(uint64_t(height), kRowsPerBatch)));
  uint64_t offset = 0, filledBytes = 0;
  for (int i = 0; i < height && offset < l.dataSize;) {
    pieces.clear();
    const uint64_t batchStart = offset;
    for (; i < height && offset < l.dataSize && pieces.size() < kRowsPerBatch; ++i) {
      const size_t n = size_t(std::min<uint64_t>(rowBytes, l.dataSize - offset));
      pieces.push_back({bitmap.ScanLine(l.topDown ? i : height - 1 - i), n});
      offset += n;
    }
    uint64_t got = read(batchStart, std::span<const files::InputFile::Piece>(pieces));
    filledBytes += std::min(got, offset - batchStart);
    for (const files::InputFile::Piece& piece : pieces) {
      const size_t filled = size_t(std::min<uint64_t>(got, piece.size));
      if (filled < piece.size) std::memset(piece.data + filled, 0, piece.size - filled);
      got -= filled;
    }
  }
  return filledBytes;
}

// A picture whose pixel data end before its last row still loads, the rows it lacks black;
// the damage is said where someone listens (picture_warnings), with the rows it holds.
void WarnIfCut(uint64_t rowsHeld, int height) {
  if (rowsHeld >= uint64_t(height)) return;
  picture_warnings::Warn("Die Bilddaten enden vorzeitig (" + std::to_string(rowsHeld) + " von " +
                         std::to_string(height) + " Zeilen)");
}

// The rows of an uncompressed picture that bytes of pixel data fill; a row lacking only its
// padding is whole.
uint64_t RowsHeld(const TBitmap& bitmap, const Layout& l, uint64_t bytes) {
  const uint64_t stride = bitmap.Stride();
  const uint64_t pixelBytes = (uint64_t(l.width) * uint64_t(l.storedBits) + 7) / 8;
  return stride == 0 ? 0 : bytes / stride + (bytes % stride >= pixelBytes ? 1 : 0);
}

// Decodes RLE8 or RLE4 data into a zeroed device-layout bitmap (blue, green, red, 0 per
// pixel), rows from the bottom. Pixels past the right edge or the top are dropped, data cut
// short ends the decode, and pixels never set stay black. Returns the rows completed: the
// height when the data reached their end (the end-of-bitmap mark or the top row).
int64_t DecodeRunLength(TBitmap& bitmap, std::span<const uint8_t> data,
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
        return height;
      case 2: {  // delta: right and up
        if (pos + 2 > size) return row;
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
        if (available < bytes) return row;
        x = end;
        pos += bytes + (bytes & 1);
        break;
      }
    }
  }
  return std::min(row, height);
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
  bmp::ByteReader in(bytes);
  Layout l = ReadLayout(in);
  const auto data = bytes.subspan(size_t(l.dataOffset), size_t(l.dataSize));
  if (l.runLength) {
    bitmap.Reset(l.width, l.height, l.format, l.storedBits);
    WarnIfCut(uint64_t(DecodeRunLength(bitmap, data, l.table, l.header.Info.Compression == bmp::kRle4)), l.height);
    // The device layout has no palette; the file's bytes are what a save writes back.
    MemoryCharge charge(bytes.size());
    bitmap.SetRleFile(std::vector<uint8_t>(bytes.begin(), bytes.end()), std::move(charge));
  } else {
    ResetForRows(bitmap, l);
    const uint64_t got = FillRows(bitmap, l, [&](uint64_t at, std::span<const files::InputFile::Piece> pieces) {
      uint64_t copied = 0;
      for (const files::InputFile::Piece& piece : pieces) {
        std::memcpy(piece.data, data.data() + at, piece.size);
        at += piece.size;
        copied += piece.size;
      }
      return copied;
    });
    WarnIfCut(RowsHeld(bitmap, l, got), l.height);
  }
  Finish(bitmap, l);
}

// The headers of a file, read from the file only as far as they go.
Layout ReadFileLayout(files::InputFile& file) {
  bmp::ByteReader in(file.Size(), [&file](uint64_t offset, std::span<uint8_t> into) {
    const files::InputFile::Piece piece{into.data(), into.size()};
    return file.ReadAt(offset, std::span<const files::InputFile::Piece>(&piece, 1));
  });
  return ReadLayout(in);
}

// A file read in parts: its headers and colour table first, only as far as they go, so a
// file is judged before its data are read; then the bitmap is made (its memory charged to
// the budget) and the pixel rows go straight from the file into it. A run-length file is
// read whole once, after its bitmap is made, and its bytes become the bitmap's. Every file
// gives exactly what ReadInto gives for its bytes.
void ReadFileInto(TBitmap& bitmap, files::InputFile& file) {
  Layout l = ReadFileLayout(file);
  if (l.runLength) {
    bitmap.Reset(l.width, l.height, l.format, l.storedBits);
    MemoryCharge charge(file.Size());
    std::vector<uint8_t> bytes;
    try {
      bytes.resize(size_t(file.Size()));
    } catch (const std::bad_alloc&) {
      errors::ThrowOutOfResources();
    }
    const files::InputFile::Piece whole{bytes.data(), bytes.size()};
    bytes.resize(size_t(file.ReadAt(0, std::span<const files::InputFile::Piece>(&whole, 1))));
    // A file that shrank since it was opened gives what it still holds.
    const uint64_t held = bytes.size() > l.dataOffset ? std::min<uint64_t>(l.dataSize, bytes.size() - l.dataOffset) : 0;
    WarnIfCut(uint64_t(DecodeRunLength(bitmap, std::span<const uint8_t>(bytes).subspan(size_t(l.dataOffset), size_t(held)),
                                       l.table, l.header.Info.Compression == bmp::kRle4)),
              l.height);
    bitmap.SetRleFile(std::move(bytes), std::move(charge));
  } else {
    ResetForRows(bitmap, l);
    const uint64_t got = FillRows(bitmap, l, [&](uint64_t at, std::span<const files::InputFile::Piece> pieces) {
      return file.ReadAt(l.dataOffset + at, pieces);
    });
    WarnIfCut(RowsHeld(bitmap, l, got), l.height);
  }
  Finish(bitmap, l);
}

}  // namespace

void ReadBitmapBytes(TBitmap& bitmap, std::span<const uint8_t> bytes) {
  TBitmap loaded;
  if (!bytes.empty()) ReadInto(loaded, bytes);
  bitmap.ReplaceContent(std::move(loaded));
}

void TBitmap::LoadFromFile(const std::string& path) {
  files::InputFile file(path);
  TBitmap loaded;
  // An empty file loads as an empty bitmap, as it always did, but is damage worth a warning.
  if (file.Size() > 0)
    ReadFileInto(loaded, file);
  else
    picture_warnings::Warn("Die Datei ist leer");
  ReplaceContent(std::move(loaded));
}

uint64_t BitmapFileNeeds::Bytes() const {
  return TBitmap::RowBytes(width, storedBits) * uint64_t(height) + (runLength ? fileBytes : 0);
}

BitmapFileNeeds BitmapFileNeedsOf(const std::string& path) {
  files::InputFile file(path);
  BitmapFileNeeds needs;
  needs.fileBytes = file.Size();
  if (file.Size() == 0) return needs;
  const Layout l = ReadFileLayout(file);
  needs.width = l.width;
  needs.height = l.height;
  needs.format = l.format;
  needs.storedBits = l.storedBits;
  needs.runLength = l.runLength;
  return needs;
}
