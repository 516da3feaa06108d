// The window's own keys, in one table: the keys that pause, mute, change the
// volume, toggle fullscreen, save a screenshot, open the controls or the
// options. The
// settings file refuses to bind them (see reserved_key), the window acts on
// them (window/hot_keys.h) and the controls panel names them, all from here.
#pragma once

#include <string>

namespace platform {

enum class WindowAction {
  pause,
  mute,
  volume_up,
  volume_down,
  fullscreen,
  screenshot,
  controls,
  options
};

struct WindowKey {
  int scancode;   // SDL scancode
  bool with_alt;  // acts only with Alt held; the key itself stays the game's
  WindowAction action;
  const char* name;      // as the controls panel writes it (nullptr: not named there)
  const char* kept_for;  // why it cannot be bound, for the settings file's messages
};

// Every window key, in the order the controls panel names them.
const WindowKey* window_keys_begin();
const WindowKey* window_keys_end();

// What a reserved key is kept for ("mute", "the volume"), or nullptr when the
// key may be bound to a control. Keys that act only with Alt are not reserved.
const char* reserved_use(int scancode);

// The keys of `action` as the controls panel writes them: "F11 or Alt+Enter".
std::string window_key_names(WindowAction action);

}  // namespace platform
