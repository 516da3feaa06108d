// The window's icon (see icon.h).
#include "platform/window/icon.h"

#include <string>

#include "platform/files/data_names.h"
#include "platform/files/files.h"
#include "platform/window/sdl_owners.h"

namespace platform {
namespace {

// A desktop shows 256 x 256 at most, 256 KiB at 32 bits; a file far larger
// is not an icon.
constexpr std::size_t kMaxIconBytes = 1 << 20;

}  // namespace

void set_window_icon(SDL_Window* window) {
  std::string bytes;
  if (read_file(data_names::kIcon, kMaxIconBytes, bytes) != ReadStatus::ok) return;
  const SdlSurfacePtr icon(
      SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1));
  if (!icon) return;
  SDL_SetColorKey(icon.get(), SDL_TRUE, SDL_MapRGB(icon->format, 0, 0, 0));
  SDL_SetWindowIcon(window, icon.get());
}

}  // namespace platform
