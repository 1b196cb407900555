#pragma once
// How the batch converter writes numbers for people and names for other programs.

#include <string>

namespace batch {

// A number in German style: "4,2", "1.234", "1.234,5" (decimals 0 or more).
std::string GermanNumber(double value, int decimals);

// A JSON string literal. A byte that is no part of valid UTF-8 (file names may hold any
// byte) becomes U+FFFD, so that the text stays valid JSON; -0 gives such names exactly.
std::string JsonString(const std::string& text);

// One word for a POSIX shell and for xargs: unchanged when it holds only harmless
// characters, else in single quotes (a quote inside becoming '\'').
std::string ShellWord(const std::string& text);

}  // namespace batch
