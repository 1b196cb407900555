#pragma once
// Windows bitmap files to and from memory: what TBitmap::LoadFromFile and SaveToFile do,
// without the file system, for tests, fuzzers and streaming writers.

#include <cstdint>
#include <span>
#include <vector>

#include "graphics/model/bitmap.h"
#include "graphics/model/byte_sinks.h"

// Replaces the bitmap's content by the Windows bitmap file held in bytes (an empty range
// gives an empty bitmap). On failure the bitmap is left as it was. Failures:
//   EReadError "Stream-Lesefehler": the file ends inside its headers, masks or colour table;
//   EInvalidGraphic "Bitmap ist ungültig": wrong signature, bad header, a depth or
//     compression the bitmap cannot take, or a picture too large to hold.
void ReadBitmapBytes(TBitmap& bitmap, std::span<const uint8_t> bytes);

// Produces the Windows bitmap file of the bitmap and hands it to sink, at most about a
// megabyte (one row at least) at a time. The pixel rows are handed over where they lie in
// the bitmap, so a large picture is neither held twice nor copied on its way to a file.
void WriteBitmapBytes(const TBitmap& bitmap, const PiecesSink& sink);

// The whole file in memory.
std::vector<uint8_t> BitmapFileBytes(const TBitmap& bitmap);
