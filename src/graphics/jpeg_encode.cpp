// Encoding a bitmap as a baseline JFIF file in memory.

#include <memory>
#include <vector>

#include <jerror.h>

#include "graphics/bitmap.h"
#include "graphics/jpeg_image.h"
#include "graphics/jpeg_session.h"

namespace {

constexpr int kQuality = 90;
constexpr size_t kChunkBytes = size_t(1) << 18;

// libjpeg writes into fixed-size chunks that are joined once the compression has ended.
// Growing one vector instead would zero, fault in and copy its memory again at every step.
struct ChunkDestination {
  jpeg_destination_mgr pub;  // first member: libjpeg hands back a pointer to it
  std::vector<std::unique_ptr<uint8_t[]>> chunks;
  size_t lastUsed = 0;  // bytes written into the last chunk, set when libjpeg ends
};

ChunkDestination& DestinationOf(j_compress_ptr info) {
  return *reinterpret_cast<ChunkDestination*>(info->dest);
}

// Hands libjpeg a new chunk. Memory exhaustion is turned into a libjpeg error here:
// a C++ exception must not cross libjpeg.
void HandOutChunk(j_compress_ptr info) {
  ChunkDestination& dest = DestinationOf(info);
  uint8_t* chunk = nullptr;
  try {
    dest.chunks.push_back(std::make_unique_for_overwrite<uint8_t[]>(kChunkBytes));
    chunk = dest.chunks.back().get();
  } catch (...) {
  }
  if (!chunk) ERREXIT(info, JERR_OUT_OF_MEMORY);
  dest.pub.next_output_byte = chunk;
  dest.pub.free_in_buffer = kChunkBytes;
}

void InitDestination(j_compress_ptr info) { HandOutChunk(info); }

// Called when the last chunk is full.
boolean EmptyOutputBuffer(j_compress_ptr info) {
  HandOutChunk(info);
  return TRUE;
}

void TermDestination(j_compress_ptr info) {
  ChunkDestination& dest = DestinationOf(info);
  dest.lastUsed = kChunkBytes - dest.pub.free_in_buffer;
}

std::vector<uint8_t> Joined(const ChunkDestination& dest) {
  std::vector<uint8_t> file;
  if (dest.chunks.empty()) return file;
  file.reserve((dest.chunks.size() - 1) * kChunkBytes + dest.lastUsed);
  for (size_t i = 0; i < dest.chunks.size(); ++i) {
    const uint8_t* chunk = dest.chunks[i].get();
    file.insert(file.end(), chunk, chunk + (i + 1 < dest.chunks.size() ? kChunkBytes : dest.lastUsed));
  }
  return file;
}

}  // namespace

std::vector<uint8_t> TJPEGImage::Encode(const TBitmap& bitmap) {
  if (bitmap.Empty()) return {};
  const int width = bitmap.Width();
  const int height = bitmap.Height();

  // 24-bit rows go to libjpeg as they are; other formats through one converted row.
  const bool storedAsBgr = bitmap.PixelFormat() == pf24bit;

  // Everything with a destructor lives in this frame, outside the guarded libjpeg calls.
  ChunkDestination dest{};
  std::vector<uint8_t> row(storedAsBgr ? 0 : size_t(width) * 3);
  jpeg_session::Compressor writer;
  jpeg_compress_struct& info = writer.Info();
  dest.pub.init_destination = InitDestination;
  dest.pub.empty_output_buffer = EmptyOutputBuffer;
  dest.pub.term_destination = TermDestination;
  info.dest = &dest.pub;

  info.image_width = JDIMENSION(width);
  info.image_height = JDIMENSION(height);
  info.input_components = 3;
  // The rows go in as the bitmap stores them, blue, green, red: libjpeg's reader for that
  // order does the same colour conversion as for red, green, blue rows, and the defaults
  // it selects are the same (YCbCr, JFIF), so the file is byte for byte the one RGB rows
  // give, without a pass of our own over every pixel.
  info.in_color_space = JCS_EXT_BGR;
  writer.Run([&] {
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, kQuality, TRUE);
    jpeg_start_compress(&info, TRUE);
  });
  for (int y = 0; y < height; ++y) {
    JSAMPROW rowPointer = row.data();
    if (storedAsBgr) {
      rowPointer = const_cast<uint8_t*>(bitmap.ScanLine(y));  // libjpeg only reads its input rows
    } else {
      bitmap.ReadRow24(y, 0, width, row.data());
    }
    writer.Run([&] { jpeg_write_scanlines(&info, &rowPointer, 1); });
  }
  writer.Run([&] { jpeg_finish_compress(&info); });
  return Joined(dest);
}
