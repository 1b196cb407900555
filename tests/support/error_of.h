#pragma once
// Catching the engine's errors in tests.

#include <string>
#include <utility>

#include "errors/errors.h"

namespace test_support {

// The message of the error of type E that call raises, or "" when it returns normally. Any
// other exception passes through and fails the test as it is.
template <class E = Exception, class Call>
std::string ErrorOf(Call&& call) {
  try {
    std::forward<Call>(call)();
  } catch (const E& e) {
    return e.what();
  }
  return "";
}

}  // namespace test_support
