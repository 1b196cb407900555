#pragma once
// What reading a Windows bitmap file will take, judged from its headers alone (the pixel
// data are not read).

#include <cstdint>
#include <string>

#include "graphics/model/pixel_format.h"

struct BitmapFileNeeds {
  int width = 0, height = 0;
  TPixelFormat format = pfDevice;
  int storedBits = 0;      // bits per pixel of the bitmap made (32 for run-length files)
  bool runLength = false;  // the bitmap keeps the file's bytes
  uint64_t fileBytes = 0;

  // Pixel memory of the bitmap plus the file bytes it keeps.
  uint64_t Bytes() const;
};

// Raises what TBitmap::LoadFromFile raises for the file's headers (it cannot be opened, it is
// no bitmap, it ends in its headers, it is too large). An empty file needs nothing.
BitmapFileNeeds BitmapFileNeedsOf(const std::string& path);
