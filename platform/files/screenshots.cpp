// The visible surface and its screenshots: the ones the command line asks
// for (--screenshot), by game clock or after a pass, and the window's F12.
#include "platform/files/screenshots.h"

#include <SDL.h>
// The browser build saves no pictures (TM_NO_PNG): its page is the screen.
#ifndef TM_NO_PNG
#include <SDL_image.h>
#endif

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/run/run.h"
#include "platform/run/run_config.h"
#include "platform/run/run_state.h"
#include "platform/window/rgb565.h"
#include "platform/window/sdl_owners.h"

namespace platform {
namespace {

const uint16_t* visible = nullptr;
int visible_pitch = 0, visible_width = 0, visible_height = 0;
std::atomic<bool> visible_changed{false};

// An SDL stream that appends what is written to a string.
[[maybe_unused]] SDL_RWops* memory_writer(std::string& out) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &out;
  rw->size = [](SDL_RWops*) -> Sint64 { return -1; };
  rw->seek = [](SDL_RWops* ctx, Sint64 offset, int whence) -> Sint64 {
    const auto* text = static_cast<std::string*>(ctx->hidden.unknown.data1);
    if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END))
      return static_cast<Sint64>(text->size());
    return SDL_SetError("a screenshot in memory cannot seek");
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* ctx, const void* data, size_t size, size_t count) -> size_t {
    auto* text = static_cast<std::string*>(ctx->hidden.unknown.data1);
    text->append(static_cast<const char*>(data), size * count);
    return count;
  };
  rw->close = [](SDL_RWops* ctx) -> int {
    SDL_FreeRW(ctx);
    return 0;
  };
  return rw;
}

}  // namespace

void take_due_screenshots(bool by_clock, uint64_t now) {
  const std::vector<Screenshot>& shots = run_config().options.screenshots;
  for (std::size_t i = 0; i < shots.size(); ++i) {
    const Screenshot& shot = shots[i];
    if (!run_state().screenshot_taken(i) && shot.at_ms == by_clock && now >= shot.at) {
      note_screenshot_taken(i);
      // Asked for on the command line: a failure ends the run with exit 2.
      if (!save_screenshot(shot.file)) report_run_failure();
    }
  }
}

void set_visible_surface(const uint16_t* pixels, int pitch_bytes, int width, int height) {
  visible = pixels;
  visible_pitch = pitch_bytes;
  visible_width = width;
  visible_height = height;
  visible_changed = pixels != nullptr;
}

void mark_visible_changed() {
  visible_changed = true;
}

const uint16_t* visible_pixels(int& pitch_bytes, int& width, int& height) {
  pitch_bytes = visible_pitch;
  width = visible_width;
  height = visible_height;
  return visible;
}

bool take_visible_changed() {
  return visible_changed.exchange(false);
}

bool save_screenshot(const std::string& file) {
  int w = visible_width > 0 ? visible_width : 640;
  int h = visible_height > 0 ? visible_height : 480;
  const SdlSurfacePtr shot(SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24));
  if (!shot) {
    std::fprintf(stderr, "tidemarrow: screenshot %s: %s\n", file.c_str(), SDL_GetError());
    return false;
  }
  for (int y = 0; y < h; ++y) {
    auto* out = static_cast<uint8_t*>(shot->pixels) + static_cast<size_t>(y) * shot->pitch;
    for (int x = 0; x < w; ++x) {
      uint16_t p = 0;
      if (visible) {
        p = *reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(visible) +
                                               static_cast<size_t>(y) * visible_pitch + x * 2);
      }
      const Rgb8 c = rgb_from_565(p);
      out[x * 3 + 0] = c.r;
      out[x * 3 + 1] = c.g;
      out[x * 3 + 2] = c.b;
    }
  }
  // Made in memory, then put in place whole like any file the game writes:
  // never through a link planted in a shared screenshots folder.
  std::string png;
#ifndef TM_NO_PNG
  SDL_RWops* out = memory_writer(png);
  bool ok = out && IMG_SavePNG_RW(shot.get(), out, 1) == 0;
  std::string error = ok ? "" : SDL_GetError();
#else
  bool ok = false;
  std::string error = "no pictures are saved in the browser";
#endif
  if (ok) ok = replace_file(file, png, error);
  if (!ok) {
    std::fprintf(stderr, "tidemarrow: screenshot %s: %s\n", file.c_str(), error.c_str());
  }
  return ok;
}

}  // namespace platform
