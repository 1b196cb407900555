#pragma once
// Where an error raised inside an event handler ends up. A C++ exception must never pass
// through Qt's event dispatch, so every control catches what its handlers throw and hands
// it to the process-wide handler that the application installs (it shows the error box).

#include <exception>
#include <functional>

namespace controls {

using ExceptionHandler = std::function<void(std::exception_ptr)>;

// Installs the handler and returns the one it replaces (empty when there was none).
ExceptionHandler SetExceptionHandler(ExceptionHandler handler);

// Passes the error to the installed handler; without one, writes its message to stderr.
// Never throws.
void HandleException(std::exception_ptr error) noexcept;

}  // namespace controls
