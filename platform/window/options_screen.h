// The options screen (F2) in the window: the menu's model (settings/
// options_menu.h) drawn over the picture by the on-screen display, fed by the
// keyboard (arrows, Enter or Space, Escape or Backspace), a gamepad (d-pad,
// A, B; any button while a pad row waits for one) and the pointer (pointing
// at a row, clicking it; a touch is a click). The window pauses the game
// while it is open, applies each change at once and saves it.
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/settings/options_menu.h"
#include "platform/window/osd.h"

namespace platform {

class OptionsScreen {
 public:
  void open(const Settings& settings, const CommandLineSettings& command_line, bool in_browser) {
    menu_.open(settings, command_line, in_browser);
  }
  bool shown() const { return menu_.is_open(); }
  void hide() { menu_.close(); }
  OptionsMenu& menu() { return menu_; }
  const OptionsMenu& menu() const { return menu_; }
  // True while a key row waits for the new key: the window's own keys then
  // wait too (a refused key says why instead of acting).
  bool taking_every_key() const { return menu_.is_open() && menu_.waiting_for_key(); }

  // An event while shown; the menu_change bits. `taken` says whether the menu
  // used it (the game and the window's keys then do not see a key going
  // down).
  unsigned handle(const SDL_Event& event, bool& taken);

  // Draws the menu over `picture` of `target` (nothing when not shown).
  void draw(Osd& osd, SDL_Surface* target, const SDL_Rect& picture);

 private:
  int row_at(int x, int y) const;
  OptionsMenu menu_;
  std::vector<SDL_Rect> row_areas_;
};

}  // namespace platform
