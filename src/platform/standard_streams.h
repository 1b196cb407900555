#pragma once
// The process's standard streams as the system hands them over.

#include <cstddef>

namespace platform {

// A standard descriptor the caller closed (">&-") is taken by /dev/null opened for reading
// only, so that no file the program opens later becomes its stdout (the list of paths would
// land in a picture); a write to it then fails as on a closed descriptor.
void TakeClosedStandardDescriptors();

// True when stderr is a terminal.
bool StandardErrorIsTerminal();
// The width of the terminal on stderr in columns, asked anew each time (the window may
// change); 0 when the system does not tell it.
size_t StandardErrorColumns();

}  // namespace platform
