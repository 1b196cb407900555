#pragma once
// How the batch converter writes numbers for people and names for other programs.

#include <string>

namespace batch {

// A number in German style: "4,2", "1.234", "1.234,5" (decimals 0 or more).
std::string GermanNumber(double value, int decimals);

// A JSON string literal. Bytes that are no valid UTF-8 (file names may hold any byte)
// become \udc80 to \udcff, one for each byte, as lone surrogates that round-trip.
std::string JsonString(const std::string& text);

// One word for a POSIX shell and for xargs: unchanged when it holds only harmless
// characters, else in single quotes (a quote inside becoming '\'').
std::string ShellWord(const std::string& text);

}  // namespace batch
