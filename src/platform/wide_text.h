#pragma once
// UTF-8, the program's text, to and from UTF-16, the text of the Windows system calls (Windows only).

#include <string>
#include <string_view>

namespace platform {

// A sequence that is not valid becomes U+FFFD.
std::string Utf8FromWide(std::wstring_view text);
std::wstring WideFromUtf8(std::string_view text);

}  // namespace platform
