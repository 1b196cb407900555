#include "floors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>

namespace bench {
namespace {

void Fail(const std::string& what, const std::string& path) { throw std::runtime_error(what + ": " + path); }

}  // namespace

Buffer PlainRead(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail("cannot open", path);
  struct stat st;
  ::fstat(fd, &st);
  Buffer b;
  b.size = size_t(st.st_size);
  b.bytes.reset(new uint8_t[b.size]);
  size_t done = 0;
  while (done < b.size) {
    const ssize_t n = ::read(fd, b.bytes.get() + done, b.size - done);
    if (n <= 0) Fail("cannot read", path);
    done += size_t(n);
  }
  ::close(fd);
  return b;
}

void PlainWrite(const std::string& path, const uint8_t* data, size_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) Fail("cannot create", path);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) Fail("cannot write", path);
    done += size_t(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) Fail("cannot sync", path);
}

const uint8_t* BareDecode(const std::string& path) {
  static Buffer kept;
  FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) Fail("cannot open", path);
  jpeg_decompress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, in);
  jpeg_read_header(&info, TRUE);
  info.scale_num = 1;
  info.scale_denom = 1;
  info.do_block_smoothing = TRUE;
  info.dct_method = JDCT_ISLOW;
  info.out_color_space = JCS_EXT_BGR;
  jpeg_start_decompress(&info);
  const size_t stride = (size_t(info.output_width) * 3 + 3) / 4 * 4;
  if (kept.size < stride * info.output_height) {
    kept.size = stride * info.output_height;
    kept.bytes.reset(new uint8_t[kept.size]);
  }
  std::vector<JSAMPROW> rows(info.output_height);
  for (size_t y = 0; y < rows.size(); ++y) rows[y] = kept.bytes.get() + y * stride;
  while (info.output_scanline < info.output_height)
    jpeg_read_scanlines(&info, rows.data() + info.output_scanline, info.output_height - info.output_scanline);
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  std::fclose(in);
  return kept.bytes.get();
}

void BareEncode(const std::string& path, const uint8_t* rgb, int width, int height) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) Fail("cannot create", path);
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, out);
  info.image_width = JDIMENSION(width);
  info.image_height = JDIMENSION(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPROW> rows(static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) rows[size_t(y)] = const_cast<uint8_t*>(rgb) + size_t(y) * size_t(width) * 3;
  while (info.next_scanline < info.image_height)
    jpeg_write_scanlines(&info, rows.data() + info.next_scanline, info.image_height - info.next_scanline);
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  if (std::fflush(out) != 0 || ::fsync(::fileno(out)) != 0) Fail("cannot sync", path);
  std::fclose(out);
}

}  // namespace bench
