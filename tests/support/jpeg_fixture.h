#pragma once
// JPEG files made and read with libjpeg directly, so that tests of the program's own JPEG
// code have fixtures and an independent reader. A libjpeg error here is a fault of the
// test itself: it is printed and the test program stops.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <jpeglib.h>

namespace jpeg_fixture {

inline void StopOnError(j_common_ptr info) {
  (*info->err->output_message)(info);
  std::abort();
}

// Compresses rows of the given colour space (components bytes per pixel, top row first).
// adjust runs after jpeg_set_defaults, for quality, progression, colour space and markers.
inline std::vector<uint8_t> Encode(int width, int height, int components, J_COLOR_SPACE space,
                                   const std::vector<uint8_t>& pixels,
                                   const std::function<void(jpeg_compress_struct&)>& adjust = {}) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  errors.error_exit = StopOnError;
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = JDIMENSION(width);
  info.image_height = JDIMENSION(height);
  info.input_components = components;
  info.in_color_space = space;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  if (adjust) adjust(info);
  jpeg_start_compress(&info, TRUE);
  const size_t stride = size_t(width) * size_t(components);
  for (int y = 0; y < height; ++y) {
    JSAMPROW row = const_cast<uint8_t*>(pixels.data() + size_t(y) * stride);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  std::vector<uint8_t> file(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return file;
}

inline std::vector<uint8_t> EncodeRgb(int width, int height, const std::vector<uint8_t>& rgb,
                                      const std::function<void(jpeg_compress_struct&)>& adjust = {}) {
  return Encode(width, height, 3, JCS_RGB, rgb, adjust);
}

inline std::vector<uint8_t> EncodeGray(int width, int height, const std::vector<uint8_t>& gray,
                                       const std::function<void(jpeg_compress_struct&)>& adjust = {}) {
  return Encode(width, height, 1, JCS_GRAYSCALE, gray, adjust);
}

// A picture as libjpeg's plain decoder gives it, RGB, top row first.
struct Decoded {
  int width = 0, height = 0, components = 0;
  std::vector<uint8_t> rgb;
};

inline Decoded DecodeRgb(const std::vector<uint8_t>& file) {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  errors.error_exit = StopOnError;
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  Decoded result;
  result.width = int(info.output_width);
  result.height = int(info.output_height);
  result.components = info.num_components;
  result.rgb.resize(size_t(result.width) * size_t(result.height) * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = result.rgb.data() + size_t(info.output_scanline) * size_t(result.width) * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return result;
}

// Four solid quadrants, top left, top right, bottom left, bottom right, as RGB rows. Block
// aligned sides (multiples of 16) keep the colours nearly exact through a JPEG; the four
// different corners show a picture turned, mirrored or with red and blue swapped.
struct Quadrants {
  uint8_t colors[4][3];  // red, green, blue of each quadrant

  const uint8_t* At(int x, int y, int width, int height) const {
    return colors[(y >= height / 2 ? 2 : 0) + (x >= width / 2 ? 1 : 0)];
  }
  std::vector<uint8_t> Rgb(int width, int height) const {
    std::vector<uint8_t> rgb;
    rgb.reserve(size_t(width) * size_t(height) * 3);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) rgb.insert(rgb.end(), At(x, y, width, height), At(x, y, width, height) + 3);
    return rgb;
  }
};

// Red, green, blue, and a light orange: no two quadrants alike under any channel swap.
constexpr Quadrants kQuadrants{{{200, 30, 40}, {20, 180, 60}, {40, 50, 210}, {240, 200, 150}}};

// A JPEG of 16 x 16 grey pixels whose frame header claims width x height: a file of a few
// hundred bytes that decodes, cut short, to a picture of that size.
inline std::vector<uint8_t> DeclaredJpeg(int width, int height) {
  std::vector<uint8_t> file = EncodeGray(16, 16, std::vector<uint8_t>(256, 0x80));
  for (size_t i = 0; i + 8 < file.size(); ++i) {
    if (file[i] == 0xFF && file[i + 1] == 0xC0) {
      file[i + 5] = uint8_t(height >> 8), file[i + 6] = uint8_t(height);
      file[i + 7] = uint8_t(width >> 8), file[i + 8] = uint8_t(width);
      return file;
    }
  }
  std::fputs("test fixture: the encoded JPEG has no baseline frame header\n", stderr);
  std::abort();
}

}  // namespace jpeg_fixture
