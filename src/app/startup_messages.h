#pragma once
// While the toolkit starts, its messages are held back. When it cannot open a display it
// ends the process through a fatal message (an abort); instead, the process prints one
// given line on stderr and exits with status 1. Once the toolkit has started, the held-back
// messages are passed on as usual.

#include <string>

class StartupMessages {
 public:
  explicit StartupMessages(std::string noDisplayLine);
  ~StartupMessages();
  StartupMessages(const StartupMessages&) = delete;
  StartupMessages& operator=(const StartupMessages&) = delete;
};
