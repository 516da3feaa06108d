// The controls panel (see help_panel.h).
#include "platform/window/help_panel.h"

#include <SDL.h>

#include "platform/settings/window_keys.h"

namespace platform {

// Writes the controls panel's text from the player's settings and lets Escape close the panel. The
// text is built afresh at each call, so a changed setting shows only once controls_text() runs
// again. take_key() tells its caller whether the key was used up.
std::string controls_text(const Settings& settings) {
  std::string text = "Controls\n";
  for (int k = 0; k < game_key_count; ++k) {
    const GameKeyInfo& info = game_key_info(k);
    const char* bound = SDL_GetScancodeName(static_cast<SDL_Scancode>(settings.keys[k]));
    text += std::string("   ") + bound + "  \u2014  " + info.what;
    // Compared as scancodes, not names. A control with default Z now on A starts with "A" and ends
    // in "(instead of Z)"; left on Z it has no such ending.
    if (SDL_GetScancodeFromName(info.default_key) != settings.keys[k])
      text += std::string(" (instead of ") + info.default_key + ")";
    text += "\n";
  }
  auto name = [](int scancode) -> std::string {
    return scancode ? SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode)) : "";
  };
  // The player's volume keys come first, then the window's own.
  auto volume = [&](int player_key, WindowAction action) {
    std::string key = name(player_key);
    if (key == "=") key = "+";  // + is Shift and = on a US keyboard
    const std::string own = window_key_names(action);
    // With = as the player's key and a window key named K this gives "+ or K"; with no player's
    // key, just "K".
    return key.empty() ? own : key + " or " + own;
  };
  auto line = [](const std::string& keys, const char* what) {
    return "   " + keys + "  \u2014  " + what;
  };
  text += "Window\n";
  text += line(window_key_names(WindowAction::pause), "pause and resume") + "\n";
  text += line(window_key_names(WindowAction::mute), "sound off and on") + "\n";
  text += line(volume(settings.volume_up_key, WindowAction::volume_up) + "  /  " +
                   volume(settings.volume_down_key, WindowAction::volume_down),
               "volume") +
          "\n";
  text += line(window_key_names(WindowAction::fullscreen), "fullscreen") + "\n";
  text += line(window_key_names(WindowAction::screenshot), "screenshot") + "\n";
  text += line(window_key_names(WindowAction::options) + " or the pad's Guide button",
               "options: keys, sound, picture") +
          "\n";
  // No newline here, so that the text does not end in an empty row.
  text += line(window_key_names(WindowAction::controls) + " or Escape", "close this panel");
  return text;
}

bool HelpPanel::take_key(int scancode) {
  // With the panel hidden, Escape is left to the caller.
  if (!shown_ || scancode != SDL_SCANCODE_ESCAPE) return false;
  shown_ = false;
  return true;
}

}  // namespace platform
