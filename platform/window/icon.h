// The window's icon, graphics/icon.bmp with black transparent.
#pragma once

#include <SDL.h>

namespace platform {

// Read through the game's file reader like every picture: a missing, odd or
// oversized file leaves the desktop's own icon.
void set_window_icon(SDL_Window* window);

}  // namespace platform
