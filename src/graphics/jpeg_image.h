#pragma once
// A JPEG picture: the whole file kept in memory, its header read at load.

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/graphic.h"

class TBitmap;

class TJPEGImage final : public TGraphic {
 public:
  const char* ClassName() const override { return "TJPEGImage"; }
  bool Empty() const override { return data_.empty(); }

  // Keeps the file's bytes and, unless the file is empty, reads its header (size and colour
  // space). Errors there raise EJPEG "JPEG-Fehler #<libjpeg message code>".
  void LoadFromFile(const std::string& path);
  void LoadFromBytes(std::vector<uint8_t> bytes);

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Components() const { return components_; }
  const std::vector<uint8_t>& Data() const { return data_; }

  // Decodes at full size with block smoothing and the accurate inverse DCT into target:
  // pf24bit, or pf8bit with a 236-colour palette for a grayscale JPEG and for every JPEG
  // when the display has at most 8 bits per pixel. A file cut short decodes.
  void DecodeTo(TBitmap& target) const;

  // Encodes bitmap as a baseline JFIF file at quality 90 (24-bit RGB rows from the top).
  // An empty bitmap gives no bytes. The bitmap is not changed.
  static std::vector<uint8_t> Encode(const TBitmap& bitmap);

 private:
  std::vector<uint8_t> data_;
  int width_ = 0, height_ = 0, components_ = 0;
};

// Bits per pixel of the display at program start; JPEGs decode to 8 bits when it is 8 or less.
int DisplayBitsPerPixel();
void SetDisplayBitsPerPixel(int bits);
