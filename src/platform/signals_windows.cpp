#include "platform/signals.h"

namespace platform {

// Windows has no file-size limit that ends a process: a write beyond a quota just fails.
void IgnoreFileSizeLimitSignal() {}

}  // namespace platform
