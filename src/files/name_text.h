#pragma once
// The text rules of file names that every layer shares: ASCII letter case and the extension.
// They live here, at the lowest layer that needs them (files and graphics; the scenario names
// and the batch command build on them), so that each rule has one home and one name.

#include <string>

namespace files {

// What separates the parts of a path: "/"; on Windows "\\" as well.
#ifdef _WIN32
constexpr char kPathSeparators[] = "/\\";
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparators[] = "/";
constexpr char kPathSeparator = '/';
#endif

// Letters a-z become A-Z; every other byte (umlauts, digits, separators) stays. Names that
// differ only in letter case meet under their upper-cased form.
inline std::string UpperCase(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return text;
}

// Letters A-Z become a-z; every other byte stays.
inline std::string LowerCase(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return text;
}

// The extension of a path: from the last "." after the last separator to the end, dot
// included; empty when there is none.
inline std::string ExtractFileExt(const std::string& path) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.find_last_of(kPathSeparators);
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return path.substr(dot);
}

}  // namespace files
