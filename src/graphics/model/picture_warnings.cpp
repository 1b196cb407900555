#include "graphics/model/picture_warnings.h"

#include <utility>

#include "graphics/memory/per_thread.h"

namespace picture_warnings {
namespace {

struct ThreadHook {
  Hook hook;
};
Hook& ThisThreadsHook() { return per_thread::OfThisThread<ThreadHook>().hook; }

}  // namespace

void SetThreadHook(Hook newHook) { ThisThreadsHook() = std::move(newHook); }

void Warn(const std::string& text) noexcept {
  Hook& hook = ThisThreadsHook();
  if (!hook) return;
  try {
    hook(text);
  } catch (...) {
  }
}

}  // namespace picture_warnings
