// The mouse pointer over the window (see pointer.h).
#include "platform/window/pointer.h"

#include <SDL.h>

namespace platform {
namespace {

// How long the pointer stays without movement.
constexpr auto kPointerTime = std::chrono::seconds(2);

}  // namespace

void Pointer::update(Clock::time_point now, bool fullscreen) {
  const bool want = !fullscreen && now - last_motion_ < kPointerTime;
  if (want == shown_) return;
  shown_ = want;
  SDL_ShowCursor(want ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace platform
