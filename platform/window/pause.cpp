// Pausing the window's game (see pause.h).
#include "platform/window/pause.h"

namespace platform {

// Keeps the game's clock still: pausing stores the start, resuming adds the length to the total,
// and a change of reasons in between touches neither.
bool Pause::set(const Reasons& reasons, Clock::time_point now) {
  const bool was = paused();
  reasons_ = reasons;
  if (was == paused()) return false;
  if (paused()) {
    started_ = now;
  } else {
    total_ += now - started_;
  }
  return true;
}

Pause::Clock::duration Pause::game_time(Clock::time_point now) const {
  return (paused() ? started_ : now) - epoch_ - total_;
}

}  // namespace platform
