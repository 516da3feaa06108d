// The window's on-screen display, the overlays' one drawing kit: short
// notices ("Paused — P to resume", "Volume 70 %", "Screenshot saved: ...") in
// a band at the top of the picture, the controls in a panel in its middle,
// and a menu (a title, rows of a label and a value with one chosen, a note)
// in a panel in its middle. Drawn over the picture
// in the window only, after it has been scaled, never into the game's frame:
// screenshots, traces and demos do not see it. Text in the game's own font,
// white with a shadow on a translucent panel, sized to the picture so that
// it reads the same at every scale.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/window/sdl_owners.h"

namespace platform {

class Osd {
 public:
  Osd() = default;
  ~Osd();
  Osd(const Osd&) = delete;
  Osd& operator=(const Osd&) = delete;
  // Draws `notice` (one line, may be empty) and `panel` (several lines, may
  // be empty) over `picture`, the rectangle of `target` the frame fills.
  // Returns the rectangle drawn on (empty when nothing was).
  SDL_Rect draw(SDL_Surface* target, const SDL_Rect& picture, const std::string& notice,
                const std::string& panel);
  // A menu to draw: its title, its rows (label, value; a value may be
  // empty), the chosen row and a note under the rows (may be empty).
  struct Menu {
    std::string title;
    std::vector<std::pair<std::string, std::string>> rows;
    int selected = -1;
    std::string note;
  };
  // Draws `menu` in a panel in the middle of `picture`; `row_areas` gets each
  // row's rectangle in `target`, for the pointer. Returns the panel's
  // rectangle (empty when nothing was drawn).
  SDL_Rect draw_menu(SDL_Surface* target, const SDL_Rect& picture, const Menu& menu,
                     std::vector<SDL_Rect>& row_areas);
  // Frees the font and the cached panels.
  void close();

 private:
  // Opens the font at `pixels`; false when it cannot be had (nothing drawn).
  bool use_font(int pixels);
  // A translucent panel holding `text`, cached until the text or size change.
  struct Cached {
    std::string text;
    int size = 0;
    SdlSurfacePtr surface;
  };
  SDL_Surface* panel_for(Cached& cache, const std::string& text, int pixels, bool centred);
  TtfFontPtr font_;
  std::string font_bytes_;  // the font file, read once; the open font reads from it
  int font_pixels_ = 0;
  bool ttf_started_ = false;
  bool font_missing_ = false;
  // The menu's panel, with its rows' places in it.
  SDL_Surface* menu_panel(const Menu& menu, int pixels);
  std::vector<SDL_Rect> menu_rows_;
  Cached notice_, panel_, menu_;
};

}  // namespace platform
