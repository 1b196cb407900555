#pragma once
// Damage found in a picture file that still loads: pixel data that end early, corrupt JPEG
// data. The window passes over it in silence, as it always did; a caller that wants to know
// (the batch converter) sets a hook for its thread, which receives each warning's German text.

#include <functional>
#include <string>

namespace picture_warnings {

using Hook = std::function<void(const std::string& text)>;

// The hook of the calling thread; an empty one ends the reports. The hook must not throw.
void SetThreadHook(Hook hook);

// Hands the text to the calling thread's hook, if it has one.
void Warn(const std::string& text) noexcept;

}  // namespace picture_warnings
