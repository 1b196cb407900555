// The file side of a JPEG picture: loading a file, and reading just its header for what decoding
// it will need. Apart from jpeg_image.cpp, so that the pictures in memory need no file access.
#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "errors/errors.h"
#include "files/files.h"
#include "graphics/jpeg/jpeg_decode_plan.h"
#include "graphics/jpeg/jpeg_image.h"
#include "graphics/jpeg/jpeg_session.h"

namespace {
// Every JPEG file begins with the start-of-image marker; libjpeg refuses anything else on
// its first two bytes.
bool BeginsWithImageStart(std::span<const uint8_t> head) { return head[0] == 0xFF && head[1] == 0xD8; }

// A libjpeg source reading a file a few kilobytes at a time, for headers: nothing past
// what libjpeg asks for is read. The end of the file gives a made-up end-of-image marker,
// as the source over bytes in memory does.
struct FileSource {
  jpeg_source_mgr pub;  // first member: libjpeg hands back a pointer to it
  files::InputFile* file = nullptr;
  uint64_t offset = 0;
  uint8_t buffer[4096];
};

void InitSource(j_decompress_ptr) {}
boolean FillInputBuffer(j_decompress_ptr info) {
  auto* src = reinterpret_cast<FileSource*>(info->src);
  const files::InputFile::Piece piece{src->buffer, sizeof src->buffer};
  uint64_t got = 0;
  try {  // no C++ exception may cross libjpeg: a failed read ends the file here
    got = src->file->ReadAt(src->offset, std::span<const files::InputFile::Piece>(&piece, 1));
  } catch (...) {
  }
  src->offset += got;
  if (got == 0) {
    src->buffer[0] = 0xFF;
    src->buffer[1] = JPEG_EOI;
    src->pub.bytes_in_buffer = 2;
  } else {
    src->pub.bytes_in_buffer = size_t(got);
  }
  src->pub.next_input_byte = src->buffer;
  return TRUE;
}
void SkipInputData(j_decompress_ptr info, long count) {
  auto* src = reinterpret_cast<FileSource*>(info->src);
  if (count <= 0) return;
  if (size_t(count) <= src->pub.bytes_in_buffer) {
    src->pub.next_input_byte += count;
    src->pub.bytes_in_buffer -= size_t(count);
    return;
  }
  src->offset += uint64_t(count) - src->pub.bytes_in_buffer;
  src->pub.bytes_in_buffer = 0;
}
void TermSource(j_decompress_ptr) {}

}  // namespace

void TJPEGImage::LoadFromFile(const std::string& path) {
  files::InputFile file(path);
  const uint64_t size = file.Size();
  uint8_t head[2];
  const files::InputFile::Piece headPiece{head, sizeof head};
  if (size >= sizeof head && file.ReadAt(0, std::span<const files::InputFile::Piece>(&headPiece, 1)) == sizeof head &&
      !BeginsWithImageStart(head)) {
    // libjpeg judges it on these bytes alone, with its own message.
    LoadFromBytes(head);
    return;
  }
  if (size > SIZE_MAX) errors::ThrowOutOfResources();
  // Every byte the file gives is read over; the rest (a file that shrank) is never looked at.
  PictureBytes bytes(size_t(size), PictureBytes::kUndefined);
  const files::InputFile::Piece whole{bytes.data(), bytes.size()};
  const size_t got = size_t(file.ReadAt(0, std::span<const files::InputFile::Piece>(&whole, 1)));
  Adopt(std::move(bytes), got);
}

JpegDecodeNeeds JpegDecodeNeedsOf(const std::string& headerPath) {
  files::InputFile file(headerPath);
  // The decompressor starts on the first bytes (an empty file fails as loading fails), then
  // reads on from the file itself.
  uint8_t first[2] = {};
  const files::InputFile::Piece piece{first, sizeof first};
  const size_t got = size_t(file.ReadAt(0, std::span<const files::InputFile::Piece>(&piece, 1)));
  jpeg_session::Decompressor reader(first, got);
  jpeg_decompress_struct& info = reader.Info();
  FileSource source{};
  source.pub.init_source = InitSource;
  source.pub.fill_input_buffer = FillInputBuffer;
  source.pub.skip_input_data = SkipInputData;
  source.pub.resync_to_restart = jpeg_resync_to_restart;
  source.pub.term_source = TermSource;
  source.file = &file;
  info.src = &source.pub;

  JpegDecodeNeeds needs;
  reader.Run([&] { jpeg_read_header(&info, TRUE); });
  const jpeg_plan::Plan plan = jpeg_plan::Configure(info);
  reader.Run([&] {
    jpeg_calc_output_dimensions(&info);
    needs.bufferBytes = jpeg_plan::BufferBytes(info);
  });
  needs.width = int(info.output_width);
  needs.height = int(info.output_height);
  needs.bitCount = plan.eightBit ? 8 : 24;
  return needs;
}
