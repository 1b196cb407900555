#include "errors/shown_name.h"

#include <cstdint>

#include <locale.h>
#include <wctype.h>

#include "errors/utf8.h"

namespace errors {
namespace {

// Printable as the C library's UTF-8 locale judges it (as `ls` does in a UTF-8 terminal);
// without that locale (and on Windows, whose C runtime has none), everything but the C0 and
// C1 controls and the line separators.
bool Printable(uint32_t code) {
  if (code < 0x20 || code == 0x7f) return false;
#ifndef _WIN32
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
  if (utf8 != locale_t(nullptr)) return iswprint_l(wint_t(code), utf8) != 0;
#endif
  return !(code >= 0x80 && code < 0xa0) && code != 0x2028 && code != 0x2029;
}

[[maybe_unused]] void AppendEscaped(std::string& out, unsigned char byte) {
  static const char named[] = "abtnvfr";  // \a (7) to \r (13)
  out += '\\';
  if (byte >= 7 && byte <= 13) {
    out += named[byte - 7];
  } else {
    out += char('0' + (byte >> 6));
    out += char('0' + ((byte >> 3) & 7));
    out += char('0' + (byte & 7));
  }
}

}  // namespace

#ifdef _WIN32
// As Windows users write names: as given, separators included. Windows names hold no control
// characters; one in a name given to the program (or bytes that are no text) shows as "?",
// as a Windows console shows what it cannot print.
std::string ShownName(const std::string& name) {
  std::string out;
  for (size_t i = 0; i < name.size();) {
    uint32_t code = 0;
    const size_t len = Utf8SequenceAt(name, i, code);
    if (len == 0 || !Printable(code))
      out += '?';
    else
      out.append(name, i, len);
    i += len == 0 ? 1 : len;
  }
  return out;
}
#else
std::string ShownName(const std::string& name) {
  bool any = false;
  for (size_t i = 0; i < name.size() && !any;) {
    uint32_t code = 0;
    const size_t len = Utf8SequenceAt(name, i, code);
    any = len == 0 || !Printable(code);
    i += len == 0 ? 1 : len;
  }
  if (!any) return name;

  // Plain runs in single quotes, a quote as '\'', escaped runs as $'...'.
  std::string out = "'";
  bool escaping = false;
  for (size_t i = 0; i < name.size();) {
    uint32_t code = 0;
    const size_t len = Utf8SequenceAt(name, i, code);
    if (len == 0 || !Printable(code)) {
      if (!escaping) out += "'$'";
      escaping = true;
      for (size_t k = 0; k < (len == 0 ? 1 : len); ++k) AppendEscaped(out, static_cast<unsigned char>(name[i + k]));
      i += len == 0 ? 1 : len;
      continue;
    }
    if (name[i] == '\'') {
      out += "'\\''";
    } else {
      if (escaping) out += "''";
      out.append(name, i, len);
    }
    escaping = false;
    i += len;
  }
  return out + "'";
}
#endif

}  // namespace errors
