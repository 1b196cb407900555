#pragma once
// The text rules of file names that every layer shares: ASCII letter case and the extension.
// They live here, at the lowest layer that needs them (files and graphics; the scenario names
// build on them), so that each rule has one home.

#include <string>

namespace files {

// Letters a-z become A-Z (and back); every other byte (umlauts, digits, separators) stays.
inline char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
inline char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

inline std::string AsciiUpperCase(std::string text) {
  for (char& c : text) c = AsciiUpper(c);
  return text;
}

inline std::string AsciiLowerCase(std::string text) {
  for (char& c : text) c = AsciiLower(c);
  return text;
}

// The extension of a path: from the last "." after the last "/" to the end, dot included;
// empty when there is none.
inline std::string ExtensionOf(const std::string& path) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return path.substr(dot);
}

}  // namespace files
