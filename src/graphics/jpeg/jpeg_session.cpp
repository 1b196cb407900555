#include "graphics/jpeg/jpeg_session.h"

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <utility>

#include "errors/errors.h"
#include "graphics/jpeg/jpeg_messages.h"
#include "graphics/model/bitmap.h"
#include "graphics/model/picture_warnings.h"

namespace jpeg_session {
namespace {

void JumpBack(j_common_ptr info) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  std::longjmp(errors->jump, 1);
}

// Warnings (a file cut short, stray bytes in the data) go to the thread's picture warnings,
// in German; trace output is never shown. Only the first warning of a picture is passed on,
// as libjpeg itself shows them: those after it are that damage's echoes (a file cut short
// also ends its data segment early, a lost marker puts every following block out of step).
// Runs inside libjpeg: nothing may leave it by an exception.
void PassOnWarning(j_common_ptr info, int level) {
  if (level >= 0 || info->err->num_warnings++ > 0) return;
  try {
    picture_warnings::Warn(jpeg_messages::WarningText(info->err->msg_code));
  } catch (...) {
  }
}
void IgnoreOutput(j_common_ptr) {}

jpeg_error_mgr* Install(ErrorManager& errors) {
  jpeg_std_error(&errors.pub);
  errors.pub.error_exit = JumpBack;
  errors.pub.emit_message = PassOnWarning;
  errors.pub.output_message = IgnoreOutput;
  return &errors.pub;
}

}  // namespace

void ThrowLastError(const ErrorManager& errors) { errors::ThrowJpeg(errors.pub.msg_code); }

Decompressor::Decompressor(const uint8_t* data, size_t size) {
  info_.err = Install(errors_);
  try {
    Run([&] {
      jpeg_create_decompress(&info_);
      // libjpeg keeps whole-image buffers (progressive coefficients, the two-pass colour
      // reduction) in "virtual arrays"; beyond this bound it would need a backing store,
      // which this build lacks, so an oversized picture fails instead of taking all memory.
      info_.mem->max_memory_to_use = long(std::min<uint64_t>(TBitmap::MaxBitmapBytes(), LONG_MAX));
      // An empty buffer raises "input empty" (42); reading past the end gives a warning
      // and a made-up end-of-image marker, so a file cut short still decodes.
      jpeg_mem_src(&info_, data, static_cast<unsigned long>(size));
    });
  } catch (...) {
    jpeg_destroy_decompress(&info_);  // safe on a half-created object
    throw;
  }
}

Decompressor::~Decompressor() { jpeg_destroy_decompress(&info_); }

Compressor::Compressor() {
  info_.err = Install(errors_);
  try {
    Run([&] { jpeg_create_compress(&info_); });
  } catch (...) {
    jpeg_destroy_compress(&info_);
    throw;
  }
}

Compressor::~Compressor() { jpeg_destroy_compress(&info_); }

}  // namespace jpeg_session
