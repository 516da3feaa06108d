// The window's notices: one short line ("Volume 70 %", "Muted",
// "Screenshot saved: ...") shown for a second and a half at the top of the
// picture, and "Paused — P to resume, F2 options" while P or the focus loss pause the
// game. Drawn by the on-screen display (osd.h).
#pragma once

#include <chrono>
#include <string>

namespace platform {

class Notices {
 public:
  using Clock = std::chrono::steady_clock;
  void show(const std::string& text, Clock::time_point now);
  // What the display shows at `now`; `changed` is set when a notice ran out
  // (the picture beneath it is to be shown again).
  std::string current(Clock::time_point now, bool paused_by_key_or_focus, bool& changed);

 private:
  std::string text_;
  Clock::time_point until_{};
};

// "Muted" or "Volume 70 %", as the sound is now.
std::string volume_notice();

// F12: saves the visible frame as tidemarrow-YYYYMMDD-HHMMSS-mmm.png (local
// time) in `folder` ("screenshots" when empty); the notice that says how it
// went.
std::string take_screenshot(const std::string& folder);

}  // namespace platform
