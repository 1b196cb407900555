#pragma once
// What reading pictures reports besides success, for a caller of the engine that tells its
// user more than the window does (the batch command): damage in files that still load.

#include <functional>
#include <string>

namespace scenario {

// Receives the German text of each piece of damage found in a picture file that still
// loads (pixel data that end early, corrupt JPEG data). It must not throw.
using DamageHook = std::function<void(const std::string& text)>;

// Sets the calling thread's hook; an empty one ends the reports. The window sets none.
void SetThreadDamageHook(DamageHook hook);

// Reads the strip file at path (a Windows bitmap, whatever its extension) and lets the
// picture go at once: only for the damage it reports to the thread's hook. A file that
// cannot be read raises as loading it does.
void ReadStripForDamage(const std::string& path);

}  // namespace scenario
