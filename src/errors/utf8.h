#pragma once
// Reading UTF-8 in texts that may hold any byte (file names): what counts as a character.

#include <cstddef>
#include <cstdint>
#include <string>

namespace errors {

// The length of the complete, shortest-form UTF-8 sequence of a scalar value at text[i], its
// value in code; 0 when the byte there starts none (a stray byte, an overlong form, a
// surrogate, a sequence cut off).
inline size_t Utf8SequenceAt(const std::string& text, size_t i, uint32_t& code) {
  const auto c = static_cast<unsigned char>(text[i]);
  if (c < 0x80) return code = c, 1;
  const size_t len = c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
  if (len == 0 || i + len > text.size()) return 0;
  code = c & (0x7f >> len);
  for (size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xc0) != 0x80) return 0;
    code = code << 6 | (b & 0x3f);
  }
  if ((len == 3 && code < 0x800) || (len == 4 && (code < 0x10000 || code > 0x10ffff)) ||
      (code >= 0xd800 && code <= 0xdfff))
    return 0;
  return len;
}

}  // namespace errors
