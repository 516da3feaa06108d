// Windows bitmap files read into memory: the two headers, the palette of
// 8-bit files, and the pixels top row first with no row padding. 24-bit
// pixels are packed into the display's 16-bit format as they are read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/display/display.h"

// BITMAPFILEHEADER, as stored in the file (14 bytes, little-endian).
struct BitmapFileHeader {
  uint16_t bfType = 0;
  uint32_t bfSize = 0;
  uint16_t bfReserved1 = 0;
  uint16_t bfReserved2 = 0;
  uint32_t bfOffBits = 0;
};

// BITMAPINFOHEADER, as stored in the file (40 bytes, little-endian).
struct BitmapInfoHeader {
  uint32_t biSize = 0;
  int32_t biWidth = 0;
  int32_t biHeight = 0;
  uint16_t biPlanes = 0;
  uint16_t biBitCount = 0;
  uint32_t biCompression = 0;
  uint32_t biSizeImage = 0;
  int32_t biXPelsPerMeter = 0;
  int32_t biYPelsPerMeter = 0;
  uint32_t biClrUsed = 0;
  uint32_t biClrImportant = 0;
};

struct LoadedBitmap {
  BitmapFileHeader file_header;
  BitmapInfoHeader info_header;
  PaletteEntry palette[256];
  std::unique_ptr<uint8_t[]> buffer;  // pixels, top row first; null when empty
  // Size of `buffer` in bytes (width x bytes per pixel x height), so that
  // readers can check a rectangle lies inside it.
  int64_t buffer_size = 0;
};

// Largest width or height the loader accepts, in pixels.
enum : int { BITMAP_MAX_SIDE = 16384 };

int load_bitmap_file(LoadedBitmap* bitmap, const char* file_name);
// Loads a bitmap from the `size` bytes of a whole file held in memory; the same
// load as load_bitmap_file, which reads the file and hands its bytes here.
int load_bitmap_memory(LoadedBitmap* bitmap, const uint8_t* data, size_t size);
int unload_bitmap_file(LoadedBitmap* bitmap);
int flip_bitmap(uint8_t* buffer, int row_bytes, int rows);

// Whether the loaded pixels hold the rectangle of width x height pixels whose
// top-left pixel is (x, y), for a reader that takes bytes_per_pixel bytes per
// pixel (1 for 8-bit pictures, 2 for 16-bit ones, which 24-bit files become).
// False when the bitmap is empty or of another depth. Rows are biWidth pixels
// long; their number is what `buffer_size` holds.
bool bitmap_holds_rect(const LoadedBitmap* bitmap, int64_t x, int64_t y, int64_t width,
                       int64_t height, int bytes_per_pixel);
