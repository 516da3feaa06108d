// The page's presenter. The page sizes the canvas (web/index.html: the largest
// 4:3 rectangle of its area, in device pixels) and says so in
// Module.tmCanvasSize; the window draws each frame at that size into a surface
// whose bytes are the canvas's own (red, green, blue, opaque alpha), which
// one putImageData hands to the canvas, with no conversion on the way. SDL's
// window stays as made: not resizable, so SDL leaves the canvas's size alone
// (a canvas resized behind the presenter's back is sized back and redrawn
// whole at the next frame).
//
// While nothing is drawn over the picture (the common case: playing), the
// window hands the presenter the game's own 640 x 480 frame instead. It goes
// to the page at that size, in the canvas's bytes, and the browser scales it
// as the window's fit scaling does (web/library_canvas.js): nearest neighbour
// up to the whole factor into the canvas's own pixels, and the smooth step
// down to the 4:3 rectangle by the page's compositor, which shows the canvas
// at that rectangle's size. That costs the page a small part of scaling in
// the game and copying the whole rectangle's pixels to the canvas.
#include <cstdint>

#include "platform/window/presenter.h"
#include "platform/window/scaler.h"
#include "platform/window/sdl_owners.h"

// web/library_canvas.js.
extern "C" int tm_canvas_size();
extern "C" void tm_canvas_put(void* pixels, int w, int h, int x, int y, int rw, int rh);
extern "C" int tm_canvas_frame(void* pixels, int w, int h, int whole);

namespace platform {
namespace {

class PagePresenter final : public Presenter {
 public:
  uint32_t window_flags() const override { return 0; }

  SDL_Surface* target(SDL_Window* window) override {
    (void)window;
    const int size = tm_canvas_size();
    const int w = size > 0 ? size / 65536 : 640;
    const int h = size > 0 ? size % 65536 : 480;
    if (!surface_ || surface_->w != w || surface_->h != h) {
      surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    }
    return surface_.get();
  }

  void present(SDL_Window* window, const SDL_Rect* rects, int count) override {
    (void)window;
    if (!surface_) return;
    const SDL_Rect whole{0, 0, surface_->w, surface_->h};
    if (count <= 0) {
      rects = &whole;
      count = 1;
    }
    for (int i = 0; i < count; ++i) {
      const SDL_Rect& r = rects[i];
      tm_canvas_put(surface_->pixels, surface_->w, surface_->h, r.x, r.y, r.w, r.h);
    }
  }

  bool show_frame(SDL_Window* window, const uint16_t* pixels, int pitch_bytes,
                  const ScalePlan& plan) override {
    (void)window;
    const int w = plan.src_w, h = plan.src_h;
    if (!surface_ || !pixels || w <= 0 || h <= 0 || pitch_bytes < w * 2) return false;
    // The picture fills the canvas (fit scaling; the canvas is 4:3): the
    // canvas's pixels are the frame at the whole factor, shown at the
    // canvas's size. Anything else (black bars) is the window's way.
    if (plan.dst.x != 0 || plan.dst.y != 0 || plan.dst.w != surface_->w ||
        plan.dst.h != surface_->h || plan.whole < 1 || plan.whole > 16)
      return false;
    // The frame in the canvas's bytes, at its own size: the window's scaler
    // at 1x, with its colour table for that format.
    if (!frame_ || frame_->w != w || frame_->h != h)
      frame_.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    if (!frame_ || frame_->pitch != w * 4) return false;
    frame_scaler_.draw(pixels, pitch_bytes, plan_scale(w, h, w, h, Scaling::integer), frame_.get());
    return tm_canvas_frame(frame_->pixels, w, h, plan.whole) != 0;
  }

 private:
  SdlSurfacePtr surface_;
  // The frame in the canvas's bytes, and what converts it.
  SdlSurfacePtr frame_;
  Scaler frame_scaler_;
};

}  // namespace

std::unique_ptr<Presenter> make_presenter() {
  return std::make_unique<PagePresenter>();
}

}  // namespace platform
