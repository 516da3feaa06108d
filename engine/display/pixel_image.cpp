// Pixel images: the game's full-screen backgrounds in ordinary memory, filled
// from a bitmap, drawn onto the locked back surface opaque or with black left
// out, and scrolled sideways with wrap-around.
//
// Every rectangle is checked before a byte moves: loads and copies whose
// rectangle does not lie inside the bitmap or the images are refused with 0,
// and draws are cut to the locked back surface, whose size is the display's
// (screen_width x screen_height pixels; the game always draws onto that
// 640 x 480 surface).
#include "engine/display/pixel_image.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "engine/display/pixel_rows.h"

namespace {

// A 16-bit pixel read or written through a byte pointer, at any alignment.
typedef uint16_t __attribute__((may_alias, aligned(1))) Pixel16;

int64_t pixels_of(const PixelImage* image) {
  return int64_t{image->width} * image->height;
}

// Whether the record holds a buffer of at least width x height pixels of
// bytes_per_pixel bytes.
bool holds_pixels(const PixelImage* image, int bytes_per_pixel) {
  return image->buffer && image->width > 0 && image->height > 0 &&
         image->byte_count >= pixels_of(image) * bytes_per_pixel;
}

// Whether the rectangle of w x h pixels at (x, y) lies inside the image.
bool image_holds_rect(const PixelImage* image, int64_t x, int64_t y, int64_t w, int64_t h) {
  return x >= 0 && y >= 0 && w >= 0 && h >= 0 && x <= image->width - w && y <= image->height - h;
}

// Cell mode (0) turns a template cell into the pixel position of its top-left
// corner: cells of the image's size behind a one-pixel border.
void cell_to_pixels(const PixelImage* image, int cx, int cy, int mode, int64_t* x, int64_t* y) {
  *x = cx;
  *y = cy;
  if (mode == 0) {
    *x = int64_t{cx} * (image->width + 1) + 1;
    *y = int64_t{cy} * (image->height + 1) + 1;
  }
}

// Copies the image's rectangle out of a bitmap of bytes_per_pixel bytes per
// pixel, refusing rectangles that the bitmap's pixels do not hold.
int load_rows(PixelImage* image, const LoadedBitmap* bitmap, int cx, int cy, int mode,
              int bytes_per_pixel) {
  if (!image || !bitmap || !bitmap->buffer) return 0;
  if (!holds_pixels(image, bytes_per_pixel)) return 0;
  int64_t x, y;
  cell_to_pixels(image, cx, cy, mode, &x, &y);
  if (!bitmap_holds_rect(bitmap, x, y, image->width, image->height, bytes_per_pixel)) return 0;
  const int64_t source_row = int64_t{bitmap->info_header.biWidth} * bytes_per_pixel;
  const size_t row = static_cast<size_t>(image->width) * bytes_per_pixel;
  const uint8_t* source = bitmap->buffer.get() + y * source_row + x * bytes_per_pixel;
  for (int i = 0; i < image->height; ++i) {
    std::memcpy(image->buffer + row * i, source + source_row * i, row);
  }
  image->attr |= IMAGE_LOADED;
  return 1;
}

// The part of an image drawn at (x, y) that falls on a destination of
// dest_width x dest_height pixels: destination columns [left, right) and rows
// [top, bottom).
struct DrawSpan {
  int64_t left, top, right, bottom;
  bool empty() const { return left >= right || top >= bottom; }
};

DrawSpan clip_draw(const PixelImage* image, int64_t dest_width, int64_t dest_height) {
  return {std::max<int64_t>(image->x, 0), std::max<int64_t>(image->y, 0),
          std::min<int64_t>(int64_t{image->x} + image->width, dest_width),
          std::min<int64_t>(int64_t{image->y} + image->height, dest_height)};
}

void draw_row_keyed8(uint8_t* __restrict dest, const uint8_t* __restrict source, int64_t count) {
  for (int64_t i = 0; i < count; ++i) {
    const uint8_t s = source[i];
    dest[i] = s ? s : dest[i];
  }
}

// Draws the visible part of the image; row_step is the destination's bytes
// per row, bytes_per_pixel 1 or 2.
void draw_rows(const PixelImage* image, uint8_t* destination, int64_t row_step,
               const DrawSpan& span, int bytes_per_pixel, int transparent) {
  const int64_t count = span.right - span.left;
  const int64_t source_row = int64_t{image->width} * bytes_per_pixel;
  const uint8_t* source =
      image->buffer + (span.top - image->y) * source_row + (span.left - image->x) * bytes_per_pixel;
  uint8_t* dest = destination + span.top * row_step + span.left * bytes_per_pixel;
  for (int64_t row = span.top; row < span.bottom; ++row) {
    if (!transparent) {
      std::memcpy(dest, source, static_cast<size_t>(count * bytes_per_pixel));
    } else if (bytes_per_pixel == 2) {
      // The sea, on every level frame: in the page's build four pixels at a
      // time (pixel_rows.h).
#if defined(__wasm__) && !defined(__wasm_simd128__)
      draw_keyed_row16_words(dest, source, count);
#else
      draw_keyed_row16(dest, source, count);
#endif
    } else {
      draw_row_keyed8(dest, source, count);
    }
    dest += row_step;
    source += source_row;
  }
}

// Rotates every row of the image by `shift` pixels (non-zero, |shift| below
// the width): positive moves the content right, what leaves the right edge
// coming in at the left; negative the other way. The strip that wraps is held
// in scratch memory of one strip row while the rest of the row moves.
int rotate_rows(PixelImage* image, int shift, int bytes_per_pixel) {
  const int strip_pixels = shift > 0 ? shift : -shift;
  const size_t strip = static_cast<size_t>(strip_pixels) * bytes_per_pixel;
  const size_t row = static_cast<size_t>(image->width) * bytes_per_pixel;
  const size_t rest = row - strip;
  std::unique_ptr<uint8_t[]> scratch(new (std::nothrow) uint8_t[strip]);
  if (!scratch) return 0;
  uint8_t* line = image->buffer;
  for (int i = 0; i < image->height; ++i, line += row) {
    if (shift > 0) {
      std::memcpy(scratch.get(), line + rest, strip);
      std::memmove(line + strip, line, rest);
      std::memcpy(line, scratch.get(), strip);
    } else {
      std::memcpy(scratch.get(), line, strip);
      std::memmove(line, line + strip, rest);
      std::memcpy(line + rest, scratch.get(), strip);
    }
  }
  return 1;
}

}  // namespace

// A select over the whole row, not a branch per pixel.
void draw_keyed_row16(uint8_t* __restrict dest, const uint8_t* __restrict source, int64_t count) {
  Pixel16* __restrict to = reinterpret_cast<Pixel16*>(dest);
  const Pixel16* __restrict from = reinterpret_cast<const Pixel16*>(source);
  for (int64_t i = 0; i < count; ++i) {
    const uint16_t s = from[i];
    to[i] = s ? s : to[i];
  }
}

// Each 16-bit lane of a word whose value is not 0 gets its top bit from
// ((lane & 0x7FFF) + 0x7FFF) | lane, which carries into no other lane; that
// bit times 0xFFFF is the lane's mask.
void draw_keyed_row16_words(uint8_t* dest, const uint8_t* source, int64_t count) {
  constexpr uint64_t low = 0x7FFF7FFF7FFF7FFFull;
  int64_t i = 0;
  for (; i + 4 <= count; i += 4) {
    uint64_t from, to;
    std::memcpy(&from, source + 2 * i, 8);
    std::memcpy(&to, dest + 2 * i, 8);
    const uint64_t set = (((from & low) + low) | from) & ~low;
    const uint64_t mask = (set >> 15) * 0xFFFF;
    to = (from & mask) | (to & ~mask);
    std::memcpy(dest + 2 * i, &to, 8);
  }
  draw_keyed_row16(dest + 2 * i, source + 2 * i, count - i);
}

// A record that already holds a buffer (state 1) gets it freed: the game's
// records are zero-initialised statics, so a set state always goes with a
// buffer of ours. (The original abandoned it.) Sizes of 0 or less, and images
// over 2 GB, are refused with the record untouched.
int create_pixel_image(PixelImage* image, int x, int y, int width, int height, int bpp) {
  if (!image) return 0;
  const int64_t bytes = int64_t{width} * height * (bpp >> 3);
  if (width <= 0 || height <= 0 || (bpp >> 3) <= 0 || bytes > INT32_MAX) return 0;
  uint8_t* block = new (std::nothrow) uint8_t[static_cast<size_t>(bytes)]();
  if (image->state == 1 && image->buffer) delete[] image->buffer;
  image->buffer = block;
  if (!block) return 0;  // buffer null, the other fields as they were
  image->state = 1;
  image->attr = 0;
  image->width = width;
  image->height = height;
  image->bpp = bpp;
  image->x = x;
  image->y = y;
  image->byte_count = static_cast<int>(bytes);
  return 1;
}

int destroy_pixel_image(PixelImage* image) {
  if (!image || !image->buffer) return 0;
  delete[] image->buffer;
  *image = PixelImage{};
  return 1;
}

// The bitmap must be 16-bit (24-bit files become 16-bit when loaded) and hold
// the whole rectangle; otherwise 0 and the image stays as it was.
int load_pixel_image(PixelImage* image, const LoadedBitmap* bitmap, int cx, int cy, int mode) {
  return load_rows(image, bitmap, cx, cy, mode, 2);
}

int load_pixel_image8(PixelImage* image, const LoadedBitmap* bitmap, int cx, int cy, int mode) {
  return load_rows(image, bitmap, cx, cy, mode, 1);
}

// The destination is the locked back surface: screen_width x screen_height
// pixels (fewer columns if the pitch holds fewer), rows `pitch` bytes apart
// with its lowest bit cleared, as the surface's 16-bit rows are addressed.
// The image is cut to it; what falls outside is not drawn.
int draw_pixel_image(const PixelImage* image, uint8_t* destination, int pitch, int transparent) {
  if (!image || !(image->attr & IMAGE_LOADED) || !destination || pitch < 2) return 0;
  if (!holds_pixels(image, 2)) return 0;
  const int64_t row_step = pitch & ~1;
  const DrawSpan span =
      clip_draw(image, std::min<int64_t>(screen_width, row_step / 2), screen_height);
  if (!span.empty()) draw_rows(image, destination, row_step, span, 2, transparent);
  return 1;
}

// The 8-bit twin: one byte per pixel, rows the full pitch apart.
int draw_pixel_image8(const PixelImage* image, uint8_t* destination, int pitch, int transparent) {
  if (!image || !(image->attr & IMAGE_LOADED) || !destination || pitch < 1) return 0;
  if (!holds_pixels(image, 1)) return 0;
  const DrawSpan span = clip_draw(image, std::min(screen_width, pitch), screen_height);
  if (!span.empty()) draw_rows(image, destination, pitch, span, 1, transparent);
  return 1;
}

// dx is taken modulo the width with the sign of dx (C++'s %, as the original);
// dy is accepted and never applied. An image without pixels is refused.
int scroll_pixel_image(PixelImage* image, int dx, int dy) {
  if (!image) return 0;
  if (dx == 0 && dy == 0) return 0;
  if (dx == 0) return 1;  // kept quirk: vertical scrolling is not performed
  const int bytes_per_pixel = image->bpp >> 3;
  if (bytes_per_pixel <= 0 || !holds_pixels(image, bytes_per_pixel)) return 0;
  const int shift = dx % image->width;
  if (shift == 0) return 1;
  return rotate_rows(image, shift, bytes_per_pixel);
}

// Both rectangles must lie inside their images, and both images must have
// the source's depth; otherwise 0 and nothing is copied. Rows move with
// memmove, so copying within one image is safe.
int copy_pixel_image(PixelImage* destination, int to_x, int to_y, const PixelImage* source,
                     int from_x, int from_y, int width, int height) {
  if (!destination || !source) return 0;
  const int bytes_per_pixel = source->bpp >> 3;
  if (bytes_per_pixel <= 0 || destination->bpp != source->bpp) return 0;
  if (!holds_pixels(source, bytes_per_pixel) || !holds_pixels(destination, bytes_per_pixel)) {
    return 0;
  }
  if (!image_holds_rect(source, from_x, from_y, width, height) ||
      !image_holds_rect(destination, to_x, to_y, width, height)) {
    return 0;
  }
  const int64_t source_row = int64_t{source->width} * bytes_per_pixel;
  const int64_t dest_row = int64_t{destination->width} * bytes_per_pixel;
  const uint8_t* from = source->buffer + from_y * source_row + int64_t{from_x} * bytes_per_pixel;
  uint8_t* to = destination->buffer + to_y * dest_row + int64_t{to_x} * bytes_per_pixel;
  const size_t count = static_cast<size_t>(width) * bytes_per_pixel;
  for (int i = 0; i < height; ++i) {
    std::memmove(to + dest_row * i, from + source_row * i, count);
  }
  return 1;
}
