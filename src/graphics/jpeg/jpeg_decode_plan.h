#pragma once
// How a JPEG landscape is decoded, shared by the decoder and by the estimate of what a
// decode will need (read from the header alone).

#include <cstdint>

#include "graphics/jpeg/jpeg_session.h"

namespace jpeg_plan {

struct Plan {
  bool fourComponents = false;  // CMYK or YCCK: converted to RGB row by row or reduced to a CMYK map
  bool invertedInks = false;    // an Adobe marker: inks stored inverted
  bool eightBit = false;        // pf8bit through the colour reduction to 236 colours
};

// Sets the decoding parameters on a decompressor whose header has been read.
Plan Configure(jpeg_decompress_struct& info);

// The bytes of the decoder's whole-picture buffers, and of its row buffers, for a
// decompressor configured and with its output dimensions calculated: the coefficients of
// every component when the file has several scans (a progressive file), and the picture kept
// between the two passes of the colour reduction. Must run inside the session's Run (it asks
// libjpeg whether the file has several scans).
uint64_t BufferBytes(jpeg_decompress_struct& info);

}  // namespace jpeg_plan
