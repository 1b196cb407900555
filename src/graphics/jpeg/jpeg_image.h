#pragma once
// A JPEG picture: the whole file kept in memory, its header read at load.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "graphics/memory/picture_bytes.h"
#include "graphics/model/byte_sinks.h"
#include "graphics/model/graphic.h"

class TBitmap;

class TJPEGImage final : public TGraphic {
 public:
  const char* ClassName() const override { return "TJPEGImage"; }
  bool Empty() const override { return size_ == 0; }

  // Keeps the file's bytes and, unless the file is empty, reads its header (size and colour
  // space). Errors there raise EJPEG "JPEG-Fehler #<libjpeg message code>". A file that
  // does not begin with the start-of-image marker fails on its first bytes, without being
  // read whole; the bytes kept are charged to the memory budget before they are read.
  void LoadFromFile(const std::string& path);
  void LoadFromBytes(std::span<const uint8_t> bytes);  // a charged copy of them

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Components() const { return components_; }
  std::span<const uint8_t> Data() const { return {data_.data(), size_}; }

  // Decodes at full size with block smoothing and the accurate inverse DCT into target:
  // pf24bit, or pf8bit with a 236-colour palette for a grayscale JPEG and for every JPEG
  // when the display has at most 8 bits per pixel. A file cut short decodes. The bitmap and
  // the decoder's whole-picture buffers are charged to the memory budget before the decoder
  // sets them up (DecodeBufferBytes).
  void DecodeTo(TBitmap& target) const;

  // Encodes bitmap as a baseline JFIF file at quality 90 (24-bit RGB rows from the top).
  // An empty bitmap gives no bytes. The bitmap is not changed. The file is charged to the
  // memory budget as it grows, and once more while it is joined into one block.
  static std::vector<uint8_t> Encode(const TBitmap& bitmap);
  // The same file handed to sink piece by piece as the encoder fills them (one piece of a
  // few hundred kilobytes in memory at a time); an exception of sink ends the encoding
  // and passes on.
  static void EncodeTo(const TBitmap& bitmap, const ByteSink& sink);

 private:
  // Takes bytes (the first size of them hold the file) once their header has been read.
  void Adopt(PictureBytes bytes, size_t size);

  // The file's bytes, charged before they are read; picture memory, so a batch worker
  // reuses one block for the file of each landscape instead of faulting in fresh pages.
  PictureBytes data_;
  size_t size_ = 0;  // the bytes of data_ that the file filled
  int width_ = 0, height_ = 0, components_ = 0;
};

// The bytes the decoder needs beyond the bitmap for a JPEG of this header, decoded as DecodeTo
// decodes it: its whole-picture buffers (the coefficients of a progressive or multi-scan
// file, the picture kept between the two passes of the colour reduction). headerPath names a
// file whose header is read (only as far as the header goes), and the bitmap's size and
// depth are given back too. A file whose header cannot be read raises as loading does.
struct JpegDecodeNeeds {
  int width = 0, height = 0, bitCount = 0;
  uint64_t bufferBytes = 0;
};
JpegDecodeNeeds JpegDecodeNeedsOf(const std::string& headerPath);

// Bits per pixel of the display at program start; JPEGs decode to 8 bits when it is 8 or less.
int DisplayBitsPerPixel();
void SetDisplayBitsPerPixel(int bits);
