// The visible ("primary") surface and its screenshots: the ones the command
// line asks for (--screenshot), by game clock or after a pass, and the
// window's F12.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The visible surface: 640 x 480 16-bit 5.6.5 pixels that the window shows
// whenever the game waits. `mark_visible_changed` is called after every
// present into it.
void set_visible_surface(const uint16_t* pixels, int pitch_bytes, int width, int height);
void mark_visible_changed();
// Saves the visible surface as a PNG; false (with a line on stderr) on failure.
bool save_screenshot(const std::string& file);

// --- The platform's own ---------------------------------------------------------
// The visible surface as the game last presented it; `changed` is cleared.
const uint16_t* visible_pixels(int& pitch_bytes, int& width, int& height);
bool take_visible_changed();
// Screenshots asked for on the command line, by game clock (`by_clock`, `now`
// the game clock) or after a pass (`now` the pass).
void take_due_screenshots(bool by_clock, uint64_t now);

}  // namespace platform
