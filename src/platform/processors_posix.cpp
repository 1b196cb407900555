#include "platform/processors.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>

namespace platform {

int UsableProcessors() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
    return std::min(CPU_COUNT(&allowed), 256);
  const long online = sysconf(_SC_NPROCESSORS_ONLN);  // more processors than a cpu_set_t holds
  return online > 0 ? int(std::min(online, 256L)) : 1;
}

}  // namespace platform
