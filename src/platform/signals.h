#pragma once
// How the process answers the system's signals, where it differs from the default.

namespace platform {

// Beyond the file-size limit (ulimit -f) a write fails with EFBIG instead of ending the
// process, so that the file fails with its message and the program goes on.
void IgnoreFileSizeLimitSignal();

}  // namespace platform
