// The window's own keys (see window_keys.h).
#include "platform/settings/window_keys.h"

#include <SDL.h>

#include <iterator>

namespace platform {
namespace {

// Answers from one constant table which keys the window keeps for itself, why each is kept and how
// each action's keys are written, with the lookups below walking the rows in order, so a row added
// here reaches them all.
constexpr WindowKey kWindowKeys[] = {
    {SDL_SCANCODE_P, false, WindowAction::pause, "P", "pause"},
    {SDL_SCANCODE_M, false, WindowAction::mute, "M", "mute"},
    {SDL_SCANCODE_KP_PLUS, false, WindowAction::volume_up, "Keypad +", "the volume"},
    {SDL_SCANCODE_KP_MINUS, false, WindowAction::volume_down, "Keypad -", "the volume"},
    {SDL_SCANCODE_F11, false, WindowAction::fullscreen, "F11", "fullscreen"},
    {SDL_SCANCODE_RETURN, true, WindowAction::fullscreen, "Alt+Enter", nullptr},
    {SDL_SCANCODE_KP_ENTER, true, WindowAction::fullscreen, nullptr, nullptr},
    {SDL_SCANCODE_F12, false, WindowAction::screenshot, "F12", "screenshots"},
    {SDL_SCANCODE_F1, false, WindowAction::controls, "F1", "the controls"},
    {SDL_SCANCODE_F2, false, WindowAction::options, "F2", "the options"},
};

}  // namespace

const WindowKey* window_keys_begin() {
  return std::begin(kWindowKeys);
}

const WindowKey* window_keys_end() {
  return std::end(kWindowKeys);
}

const char* reserved_use(int scancode) {
  for (const WindowKey& key : kWindowKeys) {
    // Return has a row only with Alt, so it is passed over here and the result is nullptr, as for
    // a key with no row.
    if (key.scancode == scancode && !key.with_alt) return key.kept_for;
  }
  return nullptr;
}

std::string window_key_names(WindowAction action) {
  std::string names;
  for (const WindowKey& key : kWindowKeys) {
    // A row without a name is left out: fullscreen has three rows, but keypad Enter adds nothing
    // to "F11 or Alt+Enter".
    if (key.action != action || !key.name) continue;
    names += (names.empty() ? "" : " or ") + std::string(key.name);
  }
  return names;
}

}  // namespace platform
