#include "batch/text_format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "errors/utf8.h"

namespace batch {

std::string GermanNumber(double value, int decimals) {
  double scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  const double rounded = std::round(std::fabs(value) * scale);
  const auto whole = static_cast<uint64_t>(rounded / scale);
  const auto fraction = static_cast<uint64_t>(rounded - double(whole) * scale);
  std::string digits = std::to_string(whole), text;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += '.';
    text += digits[i];
  }
  if (decimals > 0) {
    std::string frac = std::to_string(fraction);
    text += ',' + std::string(size_t(decimals) - std::min(frac.size(), size_t(decimals)), '0') + frac;
  }
  return (value < 0 && rounded > 0 ? "-" : "") + text;
}

namespace {

bool StartsCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

}  // namespace

size_t DisplayColumns(const std::string& text) { return size_t(std::count_if(text.begin(), text.end(), StartsCharacter)); }

std::string ShortenMiddle(const std::string& text, size_t columns) {
  const size_t total = DisplayColumns(text);
  if (total <= columns) return text;
  if (columns == 0) return {};
  const size_t keep = columns - 1;  // one column for the ellipsis
  const size_t head = keep / 2, tail = keep - head;
  // Byte positions: the end of the first `head` characters, the start of the last `tail`.
  size_t headEnd = 0, seen = 0;
  while (headEnd < text.size() && !(StartsCharacter(text[headEnd]) && seen++ == head)) ++headEnd;
  size_t tailBegin = text.size();
  for (size_t found = 0; found < tail;)
    if (StartsCharacter(text[--tailBegin])) ++found;
  return text.substr(0, headEnd) + "\u2026" + text.substr(tailBegin);
}

std::string JsonString(const std::string& text) {
  std::string json = "\"";
  char escape[8];
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (c == '"' || c == '\\') json += '\\', json += char(c);
      else if (c == '\n') json += "\\n";
      else if (c == '\t') json += "\\t";
      else if (c == '\r') json += "\\r";
      else if (c < 0x20 || c == 0x7f) std::snprintf(escape, sizeof escape, "\\u%04x", c), json += escape;
      else json += char(c);
      ++i;
      continue;
    }
    // A complete, shortest-form UTF-8 sequence of a scalar value is copied as it is.
    uint32_t code = 0;
    const size_t len = errors::Utf8SequenceAt(text, i, code);
    const bool valid = len > 0;
    if (valid) {
      json.append(text, i, len);
      i += len;
    } else {
      json += "\xEF\xBF\xBD";  // U+FFFD
      ++i;
    }
  }
  return json + '"';
}

std::string ShellWord(const std::string& text) {
  bool harmless = !text.empty() && text[0] != '#';  // a word starting with # is a comment
  for (char c : text)
    harmless = harmless && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                            std::string_view("_./#+,:=@%-").find(c) != std::string_view::npos);
  if (harmless) return text;
  std::string word = "'";
  for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

}  // namespace batch
