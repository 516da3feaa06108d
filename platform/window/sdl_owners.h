// Owning pointers to SDL's objects: each frees its object when it goes, so a
// surface or window made on a path that returns early is never left behind.
// Declares SDL's types only, so including this brings no SDL header along.
#pragma once

#include <memory>

struct SDL_Surface;
struct SDL_Window;

namespace platform {

struct SdlFree {
  void operator()(SDL_Surface* surface) const;
  void operator()(SDL_Window* window) const;
};
using SdlSurfacePtr = std::unique_ptr<SDL_Surface, SdlFree>;
using SdlWindowPtr = std::unique_ptr<SDL_Window, SdlFree>;

}  // namespace platform
