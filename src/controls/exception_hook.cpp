#include "controls/exception_hook.h"

#include <cstdio>
#include <stdexcept>
#include <utility>

namespace controls {

namespace {
ExceptionHandler& Handler() {
  static ExceptionHandler handler;
  return handler;
}

void Report(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "unknown error\n");
  }
}
}  // namespace

ExceptionHandler SetExceptionHandler(ExceptionHandler handler) {
  return std::exchange(Handler(), std::move(handler));
}

void HandleException(std::exception_ptr error) noexcept {
  if (!error) return;
  try {
    if (Handler()) {
      Handler()(error);
    } else {
      Report(error);
    }
  } catch (...) {
    // The handler itself failed (for instance while showing the box): report, never throw on.
    Report(std::current_exception());
  }
}

}  // namespace controls
