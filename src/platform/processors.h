#pragma once
// The processors this process may run on.

namespace platform {

// The processors the process may use (its affinity), at most 256; the processors online
// where the affinity cannot be read or holds more than the system's set can say; at least 1.
int UsableProcessors();

}  // namespace platform
