#include "graphics/jpeg/jpeg_decode_plan.h"

#include "graphics/jpeg/jpeg_image.h"

namespace jpeg_plan {
namespace {

// The colour reduction for 8-bit output is asked for this many colours, leaving 20 of a
// 256-entry display palette to the system.
constexpr int kReducedColors = 236;

uint64_t RoundUp(uint64_t value, uint64_t step) { return step == 0 ? value : (value + step - 1) / step * step; }

}  // namespace

Plan Configure(jpeg_decompress_struct& info) {
  Plan plan;
  plan.fourComponents = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  plan.invertedInks = info.saw_Adobe_marker;
  plan.eightBit = info.jpeg_color_space == JCS_GRAYSCALE || DisplayBitsPerPixel() <= 8;

  info.scale_num = 1;
  info.scale_denom = 1;
  info.do_block_smoothing = TRUE;
  info.dct_method = JDCT_ISLOW;
  if (plan.fourComponents) {
    info.out_color_space = JCS_CMYK;  // reduced to a CMYK colour map, or converted row by row
  } else if (plan.eightBit) {
    if (info.jpeg_color_space != JCS_GRAYSCALE) info.out_color_space = JCS_RGB;
  } else {
    info.out_color_space = JCS_EXT_BGR;  // the bitmap's own byte order: no pass of our own
  }
  if (plan.eightBit) {
    info.quantize_colors = TRUE;
    info.desired_number_of_colors = kReducedColors;
  }
  return plan;
}

uint64_t BufferBytes(jpeg_decompress_struct& info) {
  uint64_t bytes = 0;
  if (jpeg_has_multiple_scans(&info)) {
    // One block of coefficients per 8 x 8 samples of each component, kept for the whole picture.
    for (int c = 0; c < info.num_components; ++c) {
      const jpeg_component_info& comp = info.comp_info[c];
      const uint64_t rows = RoundUp(comp.height_in_blocks, uint64_t(comp.v_samp_factor));
      bytes += RoundUp(comp.width_in_blocks, uint64_t(comp.h_samp_factor)) * rows * sizeof(JBLOCK) +
               rows * sizeof(JBLOCKROW);
    }
  }
  if (info.quantize_colors && info.two_pass_quantize && info.out_color_components == 3) {
    // The first pass keeps the decoded picture, in strips of whole sample rows.
    const uint64_t rows = RoundUp(info.output_height, uint64_t(info.max_v_samp_factor) * uint64_t(info.min_DCT_scaled_size));
    bytes += uint64_t(info.output_width) * uint64_t(info.out_color_components) * rows + rows * sizeof(JSAMPROW);
    bytes += uint64_t(32) * 64 * 32 * 2;  // the colour histogram
  }
  // Row buffers of the sampling, colour conversion and upsampling: a few sample rows of each
  // component per group of rows.
  bytes += uint64_t(info.image_width) * uint64_t(info.num_components + 4) * uint64_t(info.max_v_samp_factor) *
           DCTSIZE * 3;
  return bytes;
}

}  // namespace jpeg_plan
