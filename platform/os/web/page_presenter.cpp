// The page's presenter. The page sizes the canvas (web/index.html: the largest
// 4:3 rectangle of its area, in device pixels) and says so in
// Module.tmCanvasSize; the window draws each frame at that size into a surface
// whose bytes are the canvas's own (red, green, blue, opaque alpha), which
// one putImageData hands to the canvas, with no conversion on the way. SDL's
// window stays as made: not resizable, so SDL leaves the canvas's size alone
// (a canvas resized behind the presenter's back is sized back and redrawn
// whole at the next frame).
#include "platform/window/presenter.h"
#include "platform/window/sdl_owners.h"

// web/library_canvas.js.
extern "C" int tm_canvas_size();
extern "C" void tm_canvas_put(void* pixels, int w, int h, int x, int y, int rw, int rh);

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

 private:
  SdlSurfacePtr surface_;
};

}  // namespace

std::unique_ptr<Presenter> make_presenter() {
  return std::make_unique<PagePresenter>();
}

}  // namespace platform
