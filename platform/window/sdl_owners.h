// Owning pointers to SDL's objects: each frees its object when it goes, so a
// surface or window made on a path that returns early is never left behind.
// Declares SDL's types only, so including this brings no SDL header along.
#pragma once

#include <memory>

struct SDL_Surface;
struct SDL_Window;
typedef struct _TTF_Font TTF_Font;
typedef struct _SDL_GameController SDL_GameController;

namespace platform {

struct SdlFree {
  void operator()(SDL_Surface* surface) const;
  void operator()(SDL_Window* window) const;
  void operator()(TTF_Font* font) const;
  void operator()(SDL_GameController* controller) const;
};
using SdlSurfacePtr = std::unique_ptr<SDL_Surface, SdlFree>;
using SdlWindowPtr = std::unique_ptr<SDL_Window, SdlFree>;
// A font of SDL_ttf. Closed before TTF_Quit: whoever starts the font
// renderer lets its fonts go first.
using TtfFontPtr = std::unique_ptr<TTF_Font, SdlFree>;
using SdlControllerPtr = std::unique_ptr<SDL_GameController, SdlFree>;

}  // namespace platform
