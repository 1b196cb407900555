#pragma once
// The process's standard streams as the system hands them over.

#include <cstddef>

namespace platform {

// A standard stream the caller closed (">&-"; on Windows: started without that handle) is taken
// by the null device opened for reading only, so that no file the program opens later becomes
// its stdout (the list of paths would land in a picture); a write to it then fails as on a
// closed descriptor.
void TakeClosedStandardDescriptors();

// True when stderr is a terminal that takes a line back with a carriage return: a terminal whose
// TERM is set and not "dumb"; on Windows, where TERM is not set, a console.
bool StandardErrorRedrawsLines();
// The width of the terminal on stderr in columns, asked anew each time (the window may
// change); 0 when the system does not tell it.
size_t StandardErrorColumns();

}  // namespace platform
