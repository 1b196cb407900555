#pragma once
// Windows bitmap files to and from memory: what TBitmap::LoadFromFile and SaveToFile do,
// without the file system, for tests, fuzzers and streaming writers.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "graphics/bitmap.h"

// Replaces the bitmap's content by the Windows bitmap file held in bytes (an empty range
// gives an empty bitmap). On failure the bitmap is left as it was. Failures:
//   EReadError "Stream-Lesefehler": the file ends inside its headers, masks or colour table;
//   EInvalidGraphic "Bitmap ist ungültig": wrong signature, bad header, a depth or
//     compression the bitmap cannot take, or a picture too large to hold.
void ReadBitmapBytes(TBitmap& bitmap, std::span<const uint8_t> bytes);

// Receives a file's bytes in order, piece by piece.
using ByteSink = std::function<void(std::span<const uint8_t>)>;

// Produces the Windows bitmap file of the bitmap and hands it to sink in pieces of at most
// about a megabyte (one row at least), so a large picture never exists twice in memory.
void WriteBitmapBytes(const TBitmap& bitmap, const ByteSink& sink);

// The whole file in memory.
std::vector<uint8_t> BitmapFileBytes(const TBitmap& bitmap);
