// The display device: the visible and the back surface, presenting, locking
// for direct pixel access, colour fills, clip lists and the frame clock.
// Surfaces are the engine's own 16-bit software surfaces; the game only passes
// them around by pointer.
#pragma once

#include <cstdint>

struct Surface;  // a 16-bit software surface with a colour key and a clipper
struct Clipper;  // a clip list attached to a surface

// A rectangle with exclusive right and bottom edges.
struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// One palette entry: red, green, blue and flags, one byte each.
struct PaletteEntry {
  uint8_t red = 0, green = 0, blue = 0, flags = 0;
};

// Pixel packings selected by pixel_format.
enum : int { PIXEL_FORMAT_555 = 15, PIXEL_FORMAT_565 = 16 };

extern Surface* primary_surface;
extern Surface* back_surface;
extern Clipper* back_clipper;
extern Clipper* window_clipper;
extern int screen_width;
extern int screen_height;
extern int screen_bpp;
extern int display_windowed;
extern int pixel_format;
extern int clip_min_x, clip_min_y, clip_max_x, clip_max_y;
extern uint8_t* back_buffer;
extern int back_pitch;
extern uint8_t* primary_buffer;
extern int primary_pitch;
extern PaletteEntry palette_entries[256];
extern uint32_t clock_start;

// Packs 8-bit components into a 16-bit pixel of the running display's packing.
uint16_t pack_rgb(int red, int green, int blue);
uint16_t pack_rgb565(int red, int green, int blue);
uint16_t pack_rgb555(int red, int green, int blue);

int init_display(int width, int height, int bpp, int windowed);
int shutdown_display();
int flip_display();
int fill_surface(Surface* surface, int colour, const Rect* rect);
uint8_t* lock_back_surface();
int unlock_back_surface();
uint8_t* lock_primary_surface();
int unlock_primary_surface();
Surface* create_offscreen_surface(int width, int height, int caps, int key);
Clipper* attach_clip_list(Surface* surface, int count, const Rect* rects);
// The bounding box a clipper holds (its rcBound).
Rect clipper_bounds(const Clipper* clipper);

uint32_t get_clock();
uint32_t start_clock();
uint32_t wait_clock(uint32_t ms);
