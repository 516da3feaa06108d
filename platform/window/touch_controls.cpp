// Touch controls as SDL events (see touch_controls.h).
#include "platform/window/touch_controls.h"

#include "platform/settings/config.h"

namespace platform {

// Both directions share one lazily registered event type: pushing packs a control's index and its
// up or down state into a user event, and reading checks and unpacks it.
Uint32 touch_control_event_type() {
  static const Uint32 type = [] {
    const Uint32 t = SDL_RegisterEvents(1);
    // SDL reports exhaustion as all ones; 0 stands for it here, and both functions below test for
    // that.
    return t == static_cast<Uint32>(-1) ? 0u : t;
  }();
  return type;
}

bool push_touch_control(int control, bool down) {
  const Uint32 type = touch_control_event_type();
  if (type == 0 || control < 0 || control >= game_key_count) return false;
  SDL_Event e{};
  e.type = type;
  e.user.code = control;
  // The address dangles once this returns, so data1 must never be dereferenced.
  e.user.data1 = down ? &e : nullptr;  // only null or not is read
  // SDL copies the event; 0 (filtered out) and negative results both give false.
  return SDL_PushEvent(&e) == 1;
}

int touch_control_of(const SDL_Event& e, bool& down) {
  const Uint32 type = touch_control_event_type();
  if (type == 0 || e.type != type) return -1;
  // On -1, `down` keeps the caller's value.
  if (e.user.code < 0 || e.user.code >= game_key_count) return -1;
  down = e.user.data1 != nullptr;
  return e.user.code;
}

}  // namespace platform
