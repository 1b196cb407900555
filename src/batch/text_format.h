#pragma once
// How the batch converter writes numbers for people and names for other programs.

#include <cstddef>
#include <string>

namespace batch {

// A number in German style: "4,2", "1.234", "1.234,5" (decimals 0 or more).
std::string GermanNumber(double value, int decimals);

// The columns a terminal gives the text: each UTF-8 character takes one.
size_t DisplayColumns(const std::string& text);

// The text cut to at most `columns` columns by putting "…" in place of its middle, so that
// the start and the end (of a path: the folder's root and the file's name) stay; never cut
// inside a UTF-8 character.
std::string ShortenMiddle(const std::string& text, size_t columns);

// A JSON string literal. A byte that is no part of valid UTF-8 (file names may hold any
// byte) becomes U+FFFD, so that the text stays valid JSON; -0 gives such names exactly.
std::string JsonString(const std::string& text);

// One word for a POSIX shell and for xargs: unchanged when it holds only harmless
// characters, else in single quotes (a quote inside becoming '\'').
std::string ShellWord(const std::string& text);

}  // namespace batch
