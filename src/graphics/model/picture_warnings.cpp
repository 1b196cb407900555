#include "graphics/model/picture_warnings.h"

#include <utility>

namespace picture_warnings {
namespace {

thread_local Hook hook;

}  // namespace

void SetThreadHook(Hook newHook) { hook = std::move(newHook); }

void Warn(const std::string& text) noexcept {
  if (!hook) return;
  try {
    hook(text);
  } catch (...) {
  }
}

}  // namespace picture_warnings
