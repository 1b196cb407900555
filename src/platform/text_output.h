#pragma once
// The program's text is UTF-8 on every system, and stdout and stderr carry it as it is.

namespace platform {

// Redirected, stdout and stderr pass the program's bytes unchanged, as on every system (on
// Windows no CR goes before each LF); where one is a console, std::cout or std::cerr shows the
// UTF-8 there whatever the console's code page, without changing the console. Call once at
// start, before anything is written.
void UseUtf8StandardStreams();

}  // namespace platform
