// The window's keys at work: which of the window's actions a key pressed in
// the window asks for, from the one table of window keys
// (settings/window_keys.h) and the player's own volume keys.
#pragma once

#include <optional>

#include "platform/settings/window_keys.h"

namespace platform {

struct HotKey {
  WindowAction action;
  // The key is the window's this time only (Alt+Enter): the game does not
  // see it go down.
  bool swallowed;
};

// The action of a key going down (`repeat`: held, the system repeating it);
// only the volume acts on repeats. `volume_up_key` and `volume_down_key` are
// the player's (SDL scancodes, 0 for none).
std::optional<HotKey> hot_key(int scancode, bool alt, bool repeat, int volume_up_key,
                              int volume_down_key);

}  // namespace platform
