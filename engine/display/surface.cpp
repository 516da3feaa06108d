// The engine's software surfaces: 16-bit 5.6.5 pixels in SDL software
// surfaces. Colour-keyed copies and fills are SDL's; the clip list of a
// surface is applied as SDL's clip rectangle.
#include "engine/display/surface.h"

#include <SDL.h>

#include <algorithm>

namespace {
using platform::SdlSurfacePtr;

// Raised in the Surface constructor and lowered in its destructor, so surfaces from every route
// are counted. It is a plain int with no locking.
int live_surfaces = 0;

SDL_Rect to_sdl(const Rect& r) {
  // Right and bottom are exclusive: left 10 and right 42 give a width of 32.
  return SDL_Rect{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// The area a blit into the surface may touch: its clipper's bound cut to its size.
SDL_Rect clip_area(const Surface* surface) {
  SDL_Rect whole{0, 0, surface->sdl->w, surface->sdl->h};
  // A clipper with an empty list counts as no clipper, so its inverted default bound is never
  // used.
  if (!surface->clipper || surface->clipper->count <= 0) return whole;
  SDL_Rect bound = to_sdl(surface->clipper->bound);
  SDL_Rect cut;
  // With no overlap the area must be an empty rectangle, which makes SDL draw nothing; a null clip
  // rectangle would open the whole surface.
  if (!SDL_IntersectRect(&whole, &bound, &cut)) return SDL_Rect{0, 0, 0, 0};
  return cut;
}

// Every blit copies as it is: no blending, no run-length packing.
SurfacePtr surface_from(SdlSurfacePtr sdl) {
  if (!sdl) return nullptr;
  SDL_SetSurfaceBlendMode(sdl.get(), SDL_BLENDMODE_NONE);
  // Run-length packed surfaces need locking before their pixels are touched, and surface_pixels
  // hands out the pointer without a lock.
  SDL_SetSurfaceRLE(sdl.get(), 0);
  return std::make_unique<Surface>(std::move(sdl));
}

// At the limit, 16384 x 16384 pixels of two bytes make 536870912 bytes, which still fits an int.
bool size_allowed(int width, int height) {
  return width > 0 && height > 0 && width <= 16384 && height <= 16384;
}
}  // namespace

Surface::Surface(platform::SdlSurfacePtr pixels) : sdl(std::move(pixels)) {
  ++live_surfaces;
}

Surface::~Surface() {
  --live_surfaces;
}

SurfacePtr surface_make(int width, int height) {
  if (!size_allowed(width, height)) return nullptr;
  return surface_from(
      SdlSurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, width, height, 16, SDL_PIXELFORMAT_RGB565)));
}

SurfacePtr surface_over(uint16_t* pixels, int width, int height, int pitch_bytes) {
  // The size is tested first, so width * 2 cannot overflow; a 640-pixel row needs a pitch of at
  // least 1280 bytes.
  if (!pixels || !size_allowed(width, height) || pitch_bytes < width * 2) return nullptr;
  return surface_from(SdlSurfacePtr(SDL_CreateRGBSurfaceWithFormatFrom(
      pixels, width, height, 16, pitch_bytes, SDL_PIXELFORMAT_RGB565)));
}

Surface* surface_create(int width, int height) {
  return surface_make(width, height).release();
}

void surface_release(Surface* surface) {
  delete surface;
}

int surface_live_count() {
  return live_surfaces;
}

void surface_set_color_key(Surface* surface, uint16_t key) {
  if (!surface) return;
  // The key is kept here as well because each blit sets SDL's own key state anew from these
  // fields.
  surface->key = key;
  surface->keyed = true;
  SDL_SetColorKey(surface->sdl.get(), SDL_TRUE, key);
}

void surface_set_clipper(Surface* surface, Clipper* clipper) {
  // Only the pointer is stored, so the clipper must outlive its use here; changes to it count from
  // the next blit.
  if (surface) surface->clipper = clipper;
}

void surface_fill(Surface* surface, uint16_t colour, const Rect* rect) {
  if (!surface) return;
  SDL_Rect area;
  if (rect) {
    area = to_sdl(*rect);
    SDL_FillRect(surface->sdl.get(), &area, colour);
  } else {
    SDL_FillRect(surface->sdl.get(), nullptr, colour);
  }
}

int surface_blit(Surface* dst, const Rect& dst_rect, Surface* src, const Rect& src_rect,
                 bool keysrc) {
  if (!dst || !src) return 0;
  SDL_Rect s = to_sdl(src_rect);
  SDL_Rect d = to_sdl(dst_rect);
  // A 32-pixel frame at x = -10.5 spans -10 to 21, 31 pixels, and is refused here; draw_sprite
  // sends that case to surface_blit_scaled.
  if (s.w != d.w || s.h != d.h) return 0;  // the engine never stretches
  SDL_SetColorKey(src->sdl.get(), keysrc && src->keyed ? SDL_TRUE : SDL_FALSE, src->key);
  SDL_Rect area = clip_area(dst);
  SDL_SetClipRect(dst->sdl.get(), &area);
  // SDL writes the clipped rectangle back into d, a local copy, so the caller's dst_rect stays
  // unchanged.
  int result = SDL_BlitSurface(src->sdl.get(), &s, dst->sdl.get(), &d);
  return result == 0 ? 1 : 0;
}

int surface_blit_scaled(Surface* dst, const Rect& dst_rect, Surface* src, const Rect& src_rect,
                        bool keysrc) {
  if (!dst || !src) return 0;
  SDL_Rect area = clip_area(dst);
  SDL_SetClipRect(dst->sdl.get(), &area);
  SDL_SetColorKey(src->sdl.get(), keysrc && src->keyed ? SDL_TRUE : SDL_FALSE, src->key);
  SDL_Rect s = to_sdl(src_rect);
  SDL_Rect d = to_sdl(dst_rect);
  return SDL_BlitScaled(src->sdl.get(), &s, dst->sdl.get(), &d) == 0 ? 1 : 0;
}

uint8_t* surface_pixels(Surface* surface) {
  return surface ? static_cast<uint8_t*>(surface->sdl->pixels) : nullptr;
}
int surface_pitch(const Surface* surface) {
  // In bytes, and possibly more than width * 2 because of row padding, so rows must be stepped by
  // this value.
  return surface ? surface->sdl->pitch : 0;
}
int surface_width(const Surface* surface) {
  return surface ? surface->sdl->w : 0;
}
int surface_height(const Surface* surface) {
  return surface ? surface->sdl->h : 0;
}
