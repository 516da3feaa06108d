#include "platform/window/sdl_owners.h"

#include <SDL.h>

namespace platform {

void SdlFree::operator()(SDL_Surface* surface) const {
  SDL_FreeSurface(surface);
}

void SdlFree::operator()(SDL_Window* window) const {
  SDL_DestroyWindow(window);
}

}  // namespace platform
