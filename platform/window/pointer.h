// The mouse pointer over the window: hidden in fullscreen, and in a window
// after two seconds without movement.
#pragma once

#include <chrono>

namespace platform {

class Pointer {
 public:
  using Clock = std::chrono::steady_clock;
  // The mouse moved at `now`.
  void moved(Clock::time_point now) { last_motion_ = now; }
  // Shows or hides the pointer for `now`.
  void update(Clock::time_point now, bool fullscreen);

 private:
  Clock::time_point last_motion_{};
  bool shown_ = true;
};

}  // namespace platform
