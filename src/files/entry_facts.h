#pragma once
// Single facts about a named entry, as a search or a report needs them.

#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

namespace files {

// True when the path names a folder (links followed).
bool IsFolder(const std::string& path);

// 0 when an entry of that name exists (in any letter case), else the reason it cannot be
// found: a denied access or a path too long is said as such, not as a missing file.
int WhyMissing(const std::string& path);

// The size of the file of that name; none when it cannot be told.
std::optional<uint64_t> SizeOf(const std::string& path);

// The path a file-system error names; "" for any other error.
std::string PathOfError(const std::system_error& error);

}  // namespace files
