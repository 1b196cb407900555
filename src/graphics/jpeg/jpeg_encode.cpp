// Encoding a bitmap as a baseline JFIF file, into memory or piece by piece to a sink.

#include <exception>
#include <memory>
#include <vector>

#include <jerror.h>

#include "errors/errors.h"
#include "graphics/jpeg/jpeg_image.h"
#include "graphics/jpeg/jpeg_session.h"
#include "graphics/memory/memory_budget.h"
#include "graphics/model/bitmap.h"

namespace {

constexpr int kQuality = 90;
constexpr size_t kChunkBytes = size_t(1) << 18;

// libjpeg writes into fixed-size chunks, each charged to the memory budget. Kept, they are
// joined once the compression has ended (growing one vector instead would zero, fault in
// and copy its memory again at every step); with a sink, each full chunk is handed to it
// and the one chunk is used again.
struct ChunkDestination {
  jpeg_destination_mgr pub;  // first member: libjpeg hands back a pointer to it
  const ByteSink* sink = nullptr;
  std::vector<std::unique_ptr<uint8_t[]>> chunks;
  std::vector<MemoryCharge> charges;
  size_t lastUsed = 0;  // bytes written into the last chunk, set when libjpeg ends
  std::exception_ptr failure;  // what ended the compression from inside a callback
};

ChunkDestination& DestinationOf(j_compress_ptr info) {
  return *reinterpret_cast<ChunkDestination*>(info->dest);
}

// Hands libjpeg a new chunk. A failure is turned into a libjpeg error here, and kept to be
// raised once libjpeg has returned: a C++ exception must not cross libjpeg.
void HandOutChunk(j_compress_ptr info) {
  ChunkDestination& dest = DestinationOf(info);
  uint8_t* chunk = nullptr;
  try {
    if (dest.sink && !dest.chunks.empty()) {
      (*dest.sink)(std::span<const uint8_t>(dest.chunks.back().get(), kChunkBytes));
      chunk = dest.chunks.back().get();
    } else {
      dest.charges.emplace_back(kChunkBytes);
      dest.chunks.push_back(std::make_unique_for_overwrite<uint8_t[]>(kChunkBytes));
      chunk = dest.chunks.back().get();
    }
  } catch (...) {
    dest.failure = std::current_exception();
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

// The chunks as one file, each freed as soon as it is copied.
std::vector<uint8_t> Joined(ChunkDestination& dest) {
  std::vector<uint8_t> file;
  if (dest.chunks.empty()) return file;
  const size_t size = (dest.chunks.size() - 1) * kChunkBytes + dest.lastUsed;
  MemoryCharge joined(size);
  file.reserve(size);
  for (size_t i = 0; i < dest.chunks.size(); ++i) {
    const uint8_t* chunk = dest.chunks[i].get();
    file.insert(file.end(), chunk, chunk + (i + 1 < dest.chunks.size() ? kChunkBytes : dest.lastUsed));
    dest.chunks[i].reset();
    dest.charges[i] = MemoryCharge();
  }
  return file;
}

void Compress(const TBitmap& bitmap, ChunkDestination& dest) {
  const int width = bitmap.Width();
  const int height = bitmap.Height();

  // 24-bit rows go to libjpeg as they are; other formats through one converted row.
  const bool storedAsBgr = bitmap.PixelFormat() == pf24bit;

  // Everything with a destructor lives in this frame, outside the guarded libjpeg calls.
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
  try {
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
  } catch (const EJPEG&) {
    if (dest.failure) std::rethrow_exception(dest.failure);
    throw;
  }
}

}  // namespace

std::vector<uint8_t> TJPEGImage::Encode(const TBitmap& bitmap) {
  if (bitmap.Empty()) return {};
  ChunkDestination dest{};
  Compress(bitmap, dest);
  return Joined(dest);
}

void TJPEGImage::EncodeTo(const TBitmap& bitmap, const ByteSink& sink) {
  if (bitmap.Empty()) return;
  ChunkDestination dest{};
  dest.sink = &sink;
  Compress(bitmap, dest);
  if (!dest.chunks.empty()) sink(std::span<const uint8_t>(dest.chunks.back().get(), dest.lastUsed));
}
