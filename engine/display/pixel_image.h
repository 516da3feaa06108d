// Pixel images: rectangles of pixels in ordinary memory with a draw position.
// The game's full-screen backgrounds, drawn opaque or with black left out,
// and scrolled sideways with wrap-around.
#pragma once

#include <cstdint>

#include "engine/display/bitmap.h"

enum : int { IMAGE_LOADED = 0x80 };

struct PixelImage {
  int state = 0;
  int attr = 0;
  int x = 0, y = 0;
  int width = 0, height = 0;
  int byte_count = 0;
  int bpp = 0;
  uint8_t* buffer = nullptr;  // owned; `height` rows of `width` pixels
};

int create_pixel_image(PixelImage* image, int x, int y, int width, int height, int bpp);
int destroy_pixel_image(PixelImage* image);
// Refused (0, image unchanged) unless the bitmap is 16-bit and holds the whole
// rectangle.
int load_pixel_image(PixelImage* image, const LoadedBitmap* bitmap, int cx, int cy, int mode);
// The destination is the locked back surface: the draw is cut to its
// screen_width x screen_height pixels.
int draw_pixel_image(const PixelImage* image, uint8_t* destination, int pitch, int transparent);
int scroll_pixel_image(PixelImage* image, int dx, int dy);
// Refused (0) unless both rectangles lie inside their images of one depth.
int copy_pixel_image(PixelImage* destination, int to_x, int to_y, const PixelImage* source,
                     int from_x, int from_y, int width, int height);
// The 8-bit twins.
int load_pixel_image8(PixelImage* image, const LoadedBitmap* bitmap, int cx, int cy, int mode);
int draw_pixel_image8(const PixelImage* image, uint8_t* destination, int pitch, int transparent);
