// The options screen in the window (see options_screen.h).
#include "platform/window/options_screen.h"

namespace platform {

// Turns window events into menu inputs and has the display draw the menu. Drawing fills row_areas_
// with each row's rectangle, and the pointer is looked up in those, so a row can be hit only once
// the menu has been drawn, and where it was last drawn. Events return the menu's change bits, with
// `taken` telling the caller whether to pass the event on. While a row waits for a key or a
// button, the press goes to the menu as the new binding instead of moving through the rows.
int OptionsScreen::row_at(int x, int y) const {
  const SDL_Point point{x, y};
  for (size_t r = 0; r < row_areas_.size(); ++r) {
    if (SDL_PointInRect(&point, &row_areas_[r])) return static_cast<int>(r);
  }
  return -1;
}

unsigned OptionsScreen::handle(const SDL_Event& e, bool& taken) {
  taken = false;
  if (!menu_.is_open()) return menu_change::none;
  switch (e.type) {
    case SDL_KEYDOWN: {
      const SDL_Scancode s = e.key.keysym.scancode;
      if (menu_.waiting_for_key()) {
        // Repeats are taken too but not passed on: the Enter that chose the row may still be held,
        // and would otherwise become the new key.
        taken = true;
        if (e.key.repeat) return menu_change::none;
        // Escape goes in as back, so it never reaches the menu as a new key.
        if (s == SDL_SCANCODE_ESCAPE) return menu_.input(MenuInput::back);
        return menu_.key(s);
      }
      taken = true;
      switch (s) {
        case SDL_SCANCODE_UP:
        case SDL_SCANCODE_KP_8:
          return menu_.input(MenuInput::up);
        case SDL_SCANCODE_DOWN:
        case SDL_SCANCODE_KP_2:
          return menu_.input(MenuInput::down);
        case SDL_SCANCODE_LEFT:
        case SDL_SCANCODE_KP_4:
          return menu_.input(MenuInput::left);
        case SDL_SCANCODE_RIGHT:
        case SDL_SCANCODE_KP_6:
          return menu_.input(MenuInput::right);
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
        case SDL_SCANCODE_SPACE:
          // A held Enter or Space is used up without acting again; with Alt down the key is left
          // to the window, repeated or not.
          if (e.key.repeat || (e.key.keysym.mod & KMOD_ALT)) {
            taken = !(e.key.keysym.mod & KMOD_ALT);  // Alt+Enter stays the window's
            return menu_change::none;
          }
          return menu_.input(MenuInput::accept);
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_BACKSPACE:
          // Holding the key must not keep stepping back after the first press.
          if (e.key.repeat) return menu_change::none;
          return menu_.input(MenuInput::back);
        default:
          // Any other key is the window's (F2 closes, M mutes, ...); the game
          // sees none while the menu is open.
          taken = false;
          return menu_change::none;
      }
    }
    case SDL_CONTROLLERBUTTONDOWN:
      taken = true;
      if (menu_.waiting_for_button()) return menu_.button(e.cbutton.button);
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
          return menu_.input(MenuInput::up);
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
          return menu_.input(MenuInput::down);
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
          return menu_.input(MenuInput::left);
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
          return menu_.input(MenuInput::right);
        case SDL_CONTROLLER_BUTTON_A:
          return menu_.input(MenuInput::accept);
        case SDL_CONTROLLER_BUTTON_B:
          return menu_.input(MenuInput::back);
        default:
          taken = false;
          return menu_change::none;
      }
    case SDL_MOUSEMOTION:
      // Off the rows the menu is told -1. Motion is never marked as taken.
      menu_.point(row_at(e.motion.x, e.motion.y));
      return menu_change::none;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button != SDL_BUTTON_LEFT) return menu_change::none;
      // A left click is taken even beside the rows, where the menu gets -1.
      taken = true;
      return menu_.click(row_at(e.button.x, e.button.y));
    default:
      return menu_change::none;
  }
}

void OptionsScreen::draw(Osd& osd, SDL_Surface* target, const SDL_Rect& picture) {
  if (!menu_.is_open()) {
    // Without this the rectangles of the closed menu would stay behind.
    row_areas_.clear();
    return;
  }
  Osd::Menu view;
  view.title = menu_.title();
  for (const MenuRow& row : menu_.rows()) {
    std::string value = row.value;
    if (row.from_command_line) value += "  (command line)";
    view.rows.emplace_back(row.label, value);
  }
  view.selected = menu_.selected();
  // The menu's own note goes before the one about saving; the panel has room for one.
  view.note = menu_.note().empty() ? menu_.save_note() : menu_.note();
  osd.draw_menu(target, picture, view, row_areas_);
}

}  // namespace platform
