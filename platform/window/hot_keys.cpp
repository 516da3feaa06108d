// The window's keys at work (see hot_keys.h).
#include "platform/window/hot_keys.h"

namespace platform {

// Searches the window's key table first and the player's volume keys after it, so a fitting table
// entry wins when both name the same scancode.
std::optional<HotKey> hot_key(int scancode, bool alt, bool repeat, int volume_up_key,
                              int volume_down_key) {
  for (const WindowKey* key = window_keys_begin(); key != window_keys_end(); ++key) {
    if (key->scancode != scancode || (key->with_alt && !alt)) continue;
    const bool volume =
        key->action == WindowAction::volume_up || key->action == WindowAction::volume_down;
    // A held key passes over this entry but the search goes on, so a later volume match can still
    // answer.
    if (repeat && !volume) continue;
    return HotKey{key->action, key->with_alt};
  }
  if (volume_up_key && scancode == volume_up_key) return HotKey{WindowAction::volume_up, false};
  if (volume_down_key && scancode == volume_down_key)
    return HotKey{WindowAction::volume_down, false};
  return std::nullopt;
}

}  // namespace platform
