// The engine's software surfaces: 16-bit 5.6.5 pixels held in SDL software
// surfaces, with a source colour key and a clip list. Engine-internal: the
// game never includes this header.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "engine/display/display.h"

// Capability bits the engine passes when it creates surfaces.
enum : int { DDSCAPS_SYSTEMMEMORY = 0x800 };

struct Clipper {
  Rect bound{64000, 64000, -64000, -64000};  // bounding box of the list
  int count = 0;
};

struct Surface {
  SDL_Surface* sdl = nullptr;  // RGB565 pixels
  uint16_t key = 0;            // source colour key (low = high)
  bool keyed = false;
  Clipper* clipper = nullptr;  // not owned
  int locks = 0;
};

// A new zero-filled surface of width x height pixels, or null.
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
uint8_t* surface_pixels(Surface* surface);
int surface_pitch(const Surface* surface);
int surface_width(const Surface* surface);
int surface_height(const Surface* surface);
// Surfaces alive now (made and not yet released), to prove memory stays flat.
int surface_live_count();
