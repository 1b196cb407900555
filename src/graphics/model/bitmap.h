#pragma once
// A bitmap in one of the nine pixel formats, with its palette, its bit-field masks and
// what its writer needs to know about the Windows bitmap file it was read from.
//
// Rows are stored top row first, each padded to a multiple of 4 bytes exactly as a
// Windows bitmap file pads them, so the reader and the writer move whole rows.
//
// Where TBitmap's members are defined (paths in src/graphics):
//   model/bitmap.cpp                size, memory, copies, run-length file bytes, Changed
//   model/pixel_format_change.cpp   SetPixelFormat, FormatBits
//   model/pixel_rows.cpp            ReadRow24, WriteRow24
//   bitmap_file/bmp_reader.cpp      LoadFromFile
//   bitmap_file/bmp_writer.cpp      SaveToFile
//   bitmap_assign.cpp               Assign: it decodes a JPEG, so it sits above both codecs
// The last three are declared here but built into the codecs' libraries and vk_graphics.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "graphics/memory/memory_budget.h"
#include "graphics/memory/picture_bytes.h"
#include "graphics/model/bit_fields.h"
#include "graphics/model/canvas.h"
#include "graphics/model/color.h"
#include "graphics/model/graphic.h"
#include "graphics/model/pixel_format.h"

// Header details of the file a bitmap was read from.
struct TBitmapFileInfo {
  bool CoreHeader = false;    // 12-byte OS/2 header: written in that form, also after a change of depth
  bool ReadDepth = false;     // still at the depth it was read with
  bool TopDown = false;       // the file stored its top row first (negative height)
  int32_t XPelsPerMeter = 0;  // kept while ReadDepth holds
  int32_t YPelsPerMeter = 0;
  uint32_t ClrImportant = 0;  // kept until the bitmap is drawn on or changed in depth
  bool Drawn = false;         // drawn on since it was read
};

class TBitmap final : public TGraphic {
 public:
  TBitmap();
  TBitmap(const TBitmap& other);
  TBitmap& operator=(const TBitmap& other);
  TBitmap(TBitmap&& other) noexcept;
  TBitmap& operator=(TBitmap&& other) noexcept;
  ~TBitmap() override;
  // Takes content's picture (pixels, format, palette, file details) and keeps this bitmap's
  // canvas settings: what loading or decoding into an existing bitmap does.
  void ReplaceContent(TBitmap&& content);

  const char* ClassName() const override { return "TBitmap"; }
  bool Empty() const override { return width_ == 0 || height_ == 0; }

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Resize; pixels inside both the old and the new size are kept, new ones are 0 (black
  // or palette entry 0). Setting the present size does nothing. Failing to get the memory
  // raises EOutOfResources "Systemressourcen erschöpft.".
  void SetWidth(int width) { SetSize(width, height_); }
  void SetHeight(int height) { SetSize(width_, height); }
  void SetSize(int width, int height);
  // The same for a caller that then writes every pixel of every row: at a new size the
  // pixels are left undefined (memory this thread freed before is reused; see
  // ResetForOverwrite) instead of being kept or zeroed.
  void SetSizeForOverwrite(int width, int height);

  TPixelFormat PixelFormat() const { return format_; }
  // Converts every pixel to the new format (see pixel_format_change.cpp); pfCustom raises
  // EInvalidGraphic "Ungültiges Pixel-Format" and leaves the bitmap as it was.
  void SetPixelFormat(TPixelFormat format);
  // The same, and each row, as soon as it is converted, is shown to visit (row number and
  // the row's bytes in the new format) while it is still in the cache: a caller that goes
  // on to work through the converted rows saves a pass over the picture. Nothing is visited
  // when the format does not change. If visit raises, the bitmap stays as it was.
  void SetPixelFormat(TPixelFormat format, const std::function<void(int y, const uint8_t* row)>& visit);

  int BitCount() const { return bitCount_; }  // bits per stored pixel: 1, 4, 8, 16, 24 or 32
  size_t Stride() const { return stride_; }   // bytes per stored row, a multiple of 4
  uint8_t* ScanLine(int y) { return bits_.data() + size_t(y) * stride_; }
  const uint8_t* ScanLine(int y) const { return bits_.data() + size_t(y) * stride_; }

  // At 1, 4 and 8 bits the colour table; deeper, a palette that came from a file (or empty).
  const std::vector<TRGBQuad>& Palette() const { return palette_; }
  void SetPalette(std::vector<TRGBQuad> palette) { palette_ = std::move(palette); }
  // Channel masks of pf16bit and pfCustom pictures (and of 32-bit bit-field files).
  TBitFields Masks() const { return masks_; }
  void SetMasks(TBitFields masks) { masks_ = masks; }

  // Replaces the whole bitmap by zeroed rows of the given layout (used by readers and by
  // changes of format). bitCount must suit the format (16 or 32 for pfCustom). The size
  // must pass SizeFits and the memory budget (charged before anything is allocated); else,
  // or when the memory cannot be had, EOutOfResources. Rows not written later take no
  // memory of their own (picture_bytes.h).
  void Reset(int width, int height, TPixelFormat format, int bitCount);
  // The same, for a caller that then writes every pixel of every row: only the bytes after
  // a row's last whole pixel byte (the partly used last byte of 1- and 4-bit rows and the
  // padding) are zeroed, the pixel bytes are left for the caller.
  void ResetForOverwrite(int width, int height, TPixelFormat format, int bitCount);
  // Exchanges the pixel rows with another bitmap of the same size, format and depth; the
  // palettes, masks, file details and canvas settings stay with their bitmaps.
  void SwapPixels(TBitmap& other);
  // Bytes per row of a Windows bitmap of that width and depth, in 64 bits.
  static uint64_t RowBytes(int width, int bitCount) {
    return ((uint64_t(width) * uint64_t(bitCount) + 31) / 32) * 4;
  }
  // Bits per stored pixel of a bitmap brought to format by SetPixelFormat.
  static int FormatBits(TPixelFormat format);
  // True when a bitmap of that size and depth stays within MaxBitmapBytes().
  static bool SizeFits(int width, int height, int bitCount);
  // Upper bound on the pixel storage of one bitmap (1 GiB unless changed).
  static uint64_t MaxBitmapBytes();
  static void SetMaxBitmapBytes(uint64_t bytes);

  // Pixels as 24-bit colours, bytes blue, green, red: n pixels from (x0, y).
  // The range must lie inside the bitmap (asserted; a release build then leaves bgr as it
  // was). 16-bit channels are widened by bit replication.
  void ReadRow24(int y, int x0, int n, uint8_t* bgr) const;
  // Stores n 24-bit pixels from (x0, y), the range inside the bitmap as above; colours the
  // format cannot hold become the nearest palette colour (indexed formats) or lose their low
  // bits (15/16/32-bit, custom masks).
  void WriteRow24(int y, int x0, int n, const uint8_t* bgr);

  TBitmapFileInfo& FileInfo() { return info_; }
  const TBitmapFileInfo& FileInfo() const { return info_; }
  // The bytes of the run-length-compressed file this bitmap was read from; empty otherwise.
  const std::vector<uint8_t>& RleFile() const { return rleFile_; }
  // Keeps bytes charged to the memory budget by charge (a reader charges before it reads).
  void SetRleFile(std::vector<uint8_t> bytes, MemoryCharge charge);
  // The same for bytes not charged yet; EOutOfResources when they do not fit the budget.
  void SetRleFile(std::vector<uint8_t> bytes);
  // Called by every drawing operation: the pixels no longer match the file they came from.
  void Changed();

  TCanvas& Canvas() { return canvas_; }
  const TCanvas& Canvas() const { return canvas_; }

  // Reads a Windows bitmap file, whatever its extension (bitmap_file/bmp_reader.cpp).
  void LoadFromFile(const std::string& path);
  // Writes the bitmap as a Windows bitmap file (bitmap_file/bmp_writer.cpp).
  void SaveToFile(const std::string& path) const;
  // Takes over another picture: a bitmap is copied, a JPEG decoded; icons and metafiles
  // raise EConvertError "<class> kann nicht zu TBitmap zugewiesen werden" (bitmap_assign.cpp).
  void Assign(const TGraphic& source);

 private:
  // SetSize and SetSizeForOverwrite: keepPixels keeps the pixels both sizes share, zeroes new ones.
  void Resize(int width, int height, bool keepPixels);
  int width_ = 0, height_ = 0;
  TPixelFormat format_ = pfDevice;
  int bitCount_ = 32;
  size_t stride_ = 0;
  void Allocate(int width, int height, TPixelFormat format, int bitCount, PictureBytes::Fill fill);
  void DropRleFile();

  PictureBytes bits_;
  std::vector<TRGBQuad> palette_;
  TBitFields masks_;
  TBitmapFileInfo info_;
  MemoryCharge rleCharge_;  // declared before the bytes: charged before they are copied
  std::vector<uint8_t> rleFile_;
  TCanvas canvas_{*this};
};
