// The desktop's presenter: SDL's window surface, updated by SDL.
#include "platform/window/presenter.h"

namespace platform {
namespace {

class WindowSurfacePresenter final : public Presenter {
 public:
  uint32_t window_flags() const override { return SDL_WINDOW_RESIZABLE; }
  // SDL owns this surface and replaces it when the window is resized, so it is fetched for each
  // frame and not freed here.
  SDL_Surface* target(SDL_Window* window) override { return SDL_GetWindowSurface(window); }
  void present(SDL_Window* window, const SDL_Rect* rects, int count) override {
    // A count of 0 means the whole window, and rects may then be null.
    if (count > 0) {
      SDL_UpdateWindowSurfaceRects(window, rects, count);
    } else {
      SDL_UpdateWindowSurface(window);
    }
  }
};

}  // namespace

std::unique_ptr<Presenter> make_presenter() {
  return std::make_unique<WindowSurfacePresenter>();
}

}  // namespace platform
