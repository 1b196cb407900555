#pragma once
// The floors the program's operations are measured against: the same work done with plain
// file I/O and bare libjpeg calls, nothing of the program in between.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace bench {

struct Buffer {
  std::unique_ptr<uint8_t[]> bytes;  // not zeroed: the floor pays for no initialisation
  size_t size = 0;
};

// The whole file: open, fstat, read into a buffer of its size, close.
Buffer PlainRead(const std::string& path);

// Writes a file the plain way and as durably as the program writes its files: open with
// truncation, write, fsync, close.
void PlainWrite(const std::string& path, const uint8_t* data, size_t size);

// Decodes a JPEG file with libjpeg alone and the landscape loader's settings: full size,
// block smoothing, accurate inverse DCT, blue-green-red rows into one buffer. The buffer is
// kept for the next call, as the program keeps its picture memory, so that neither side
// pays for fresh pages; it holds the pixels until then.
const uint8_t* BareDecode(const std::string& path);

// Encodes red-green-blue rows (width * 3 bytes each, top row first) with libjpeg alone and
// the settings of the landscape writer (input_components 3, JCS_RGB, jpeg_set_defaults,
// quality 90, baseline) straight into the file, which is then synced like PlainWrite's.
void BareEncode(const std::string& path, const uint8_t* rgb, int width, int height);

}  // namespace bench
