// The window's on-screen display: short notices ("Paused — P to resume",
// "Volume 70 %", "Screenshot saved: ...") in a band at the top of the
// picture, and the controls in a panel in its middle. Drawn over the picture
// in the window only, after it has been scaled, never into the game's frame:
// screenshots, traces and demos do not see it. Text in the game's own font,
// white with a shadow on a translucent panel, sized to the picture so that
// it reads the same at every scale.
#pragma once

#include <SDL.h>

#include <string>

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
  Cached notice_, panel_;
};

}  // namespace platform
