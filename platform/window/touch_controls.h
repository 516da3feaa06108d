// Touch controls (the page's buttons on a phone) hold the game's controls
// themselves, not keys: "fire" on the screen fires whatever key the player
// has bound to fire in the options screen or the settings file. A button
// going down or up comes to the window as an SDL event of its own type, in
// order with the keys, and the window holds that control for the game as it
// holds a key (events.cpp).
#pragma once

#include <SDL.h>

namespace platform {

// The event type (registered with SDL once); 0 when SDL has none left.
Uint32 touch_control_event_type();

// Queues `control` (a GameKey, platform/settings/config.h) going down or up.
// False for a control the game doesn't have or a full queue.
bool push_touch_control(int control, bool down);

// What such an event says: the control, or -1 for any other event.
int touch_control_of(const SDL_Event& e, bool& down);

}  // namespace platform
