// Where the window's frames go. The window draws each frame (scaled, with its
// overlays) into the presenter's surface and hands it the rectangles that
// changed. On the desktop that surface is SDL's window surface; in the page
// (platform/os/web/page_presenter.cpp) it is the canvas's own pixels, at the
// size the page gives the canvas, shown in one copy per frame. A presenter
// may also take the game's own frame while nothing is drawn over it and have
// it scaled on its own way (the page: by the browser).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "platform/window/scaler.h"

namespace platform {

class Presenter {
 public:
  virtual ~Presenter() = default;
  // The flags the window is made with, beside SDL's defaults.
  virtual uint32_t window_flags() const = 0;
  // The surface the next frame is drawn into, 32 bits a pixel and as large
  // as the picture's area (nullptr: nowhere to draw now). It may change
  // between frames (the window or the canvas was resized).
  virtual SDL_Surface* target(SDL_Window* window) = 0;
  // Shows the target: `count` rectangles of it, or all of it when none.
  virtual void present(SDL_Window* window, const SDL_Rect* rects, int count) = 0;
  // Shows the game's 5.6.5 frame itself, scaled by `plan` (made for the
  // target's size), when nothing is drawn over it. False: this presenter
  // can't (or not with this plan); the window draws the frame into the
  // target.
  virtual bool show_frame(SDL_Window* window, const uint16_t* pixels, int pitch_bytes,
                          const ScalePlan& plan) {
    (void)window;
    (void)pixels;
    (void)pitch_bytes;
    (void)plan;
    return false;
  }
};

std::unique_ptr<Presenter> make_presenter();

}  // namespace platform
