// Pausing the window's game: by P, by the window losing the focus, and by an
// overlay that takes the keys (the controls panel). While paused the game's
// clock stands still, so the game never sees the paused time.
#pragma once

#include <chrono>

namespace platform {

class Pause {
 public:
  using Clock = std::chrono::steady_clock;
  struct Reasons {
    bool key = false;      // P
    bool focus = false;    // the window lost the focus
    bool overlay = false;  // a panel that takes the keys is open
    bool operator==(const Reasons&) const = default;
  };
  bool paused() const { return reasons_.key || reasons_.focus || reasons_.overlay; }
  const Reasons& reasons() const { return reasons_; }
  // Takes the new reasons; true when that paused or resumed the game.
  bool set(const Reasons& reasons, Clock::time_point now);
  // The steady clock less the paused time; it stands still while paused.
  Clock::duration game_time(Clock::time_point now) const;

 private:
  Reasons reasons_;
  const Clock::time_point epoch_{};
  Clock::time_point started_{};
  Clock::duration total_{};
};

}  // namespace platform
