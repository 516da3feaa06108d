// The engine's software surfaces: 16-bit 5.6.5 pixels held in SDL software
// surfaces, with a source colour key and a clip list. Engine-internal: the
// game never includes this header.
//
// A Surface owns its pixels: deleting it (or letting its SurfacePtr go) frees
// them. surface_create and surface_release are the raw pair the display's
// int-returning calls hand out and take back; code that keeps a surface for
// itself holds a SurfacePtr.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/display/display.h"
#include "platform/window/sdl_owners.h"

// Capability bits the engine passes when it creates surfaces.
enum : int { DDSCAPS_SYSTEMMEMORY = 0x800 };

struct Clipper {
  Rect bound{64000, 64000, -64000, -64000};  // bounding box of the list
  int count = 0;
};

struct Surface {
  // Takes the SDL surface (RGB565 pixels); counts as alive until deleted.
  explicit Surface(platform::SdlSurfacePtr pixels);
  ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  platform::SdlSurfacePtr sdl;  // RGB565 pixels
  uint16_t key = 0;             // source colour key (low = high)
  bool keyed = false;
  Clipper* clipper = nullptr;  // not owned
};
using SurfacePtr = std::unique_ptr<Surface>;

// A new zero-filled surface of width x height pixels, or null.
SurfacePtr surface_make(int width, int height);
// A surface over pixels the caller keeps (width x height, `pitch_bytes` per
// row, alive and unmoved as long as the surface), or null. Deleting the
// surface leaves the pixels alone.
SurfacePtr surface_over(uint16_t* pixels, int width, int height, int pitch_bytes);
// surface_make, handed out raw: the caller gives it back to surface_release.
Surface* surface_create(int width, int height);
void surface_release(Surface* surface);
void surface_set_color_key(Surface* surface, uint16_t key);
// Attaches a clipper: later blits into the surface are cut to its bound.
void surface_set_clipper(Surface* surface, Clipper* clipper);
// Fills a rectangle (null: the whole surface), cut to the surface's bounds.
void surface_fill(Surface* surface, uint16_t colour, const Rect* rect);
// Copies src_rect of src onto dst_rect of dst (same size: no scaling), cut to
// the destination's clipper and bounds; with keysrc, pixels equal to the
// source's colour key are left out. Returns 1 on success, 0 on failure.
int surface_blit(Surface* dst, const Rect& dst_rect, Surface* src, const Rect& src_rect,
                 bool keysrc);
// As surface_blit, but src_rect is stretched or squeezed onto dst_rect,
// nearest pixel, as a stretching blit does.
int surface_blit_scaled(Surface* dst, const Rect& dst_rect, Surface* src, const Rect& src_rect,
                        bool keysrc);
uint8_t* surface_pixels(Surface* surface);
int surface_pitch(const Surface* surface);
int surface_width(const Surface* surface);
int surface_height(const Surface* surface);
// Surfaces alive now (made and not yet released), to prove memory stays flat.
int surface_live_count();
