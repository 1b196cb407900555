#include "platform/signals.h"

#include <csignal>

namespace platform {

void IgnoreFileSizeLimitSignal() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace platform
