#include "platform/text_output.h"

namespace platform {

// The streams pass bytes unchanged, and a terminal shows them as its locale says.
void UseUtf8StandardStreams() {}

}  // namespace platform
