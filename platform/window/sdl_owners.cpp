/*
 * Hands each SDL object back through the library call that matches its type; unique_ptr does not
 * call these for a null pointer.
 */
#include "platform/window/sdl_owners.h"

#include <SDL.h>
#include <SDL_ttf.h>

namespace platform {

void SdlFree::operator()(SDL_Surface* surface) const {
  SDL_FreeSurface(surface);
}

void SdlFree::operator()(SDL_Window* window) const {
  SDL_DestroyWindow(window);
}

void SdlFree::operator()(TTF_Font* font) const {
  TTF_CloseFont(font);
}

void SdlFree::operator()(SDL_GameController* controller) const {
  SDL_GameControllerClose(controller);
}

}  // namespace platform
