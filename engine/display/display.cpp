// The display device: brings the two 640 x 480 16-bit surfaces up and down,
// presents the back surface by copying it into the visible one, hands out
// locked pixel pointers, fills, clip lists, and the millisecond frame clock.
#include "engine/display/display.h"

#include <cstring>
#include <memory>
#include <vector>

#include "engine/display/line.h"
#include "engine/display/surface.h"
#include "engine/display/text.h"
#include "platform/files/screenshots.h"
#include "platform/run/clock.h"

Surface* primary_surface = nullptr;
Surface* back_surface = nullptr;
Clipper* back_clipper = nullptr;
Clipper* window_clipper = nullptr;
int screen_width = 640;
int screen_height = 480;
int screen_bpp = 8;
int display_windowed = 0;
int pixel_format = 16;
int clip_min_x = 0, clip_min_y = 0, clip_max_x = 639, clip_max_y = 479;
uint8_t* back_buffer = nullptr;
int back_pitch = 0;
uint8_t* primary_buffer = nullptr;
int primary_pitch = 0;
PaletteEntry palette_entries[256];
uint32_t clock_start = 0;

namespace {
// The two surfaces primary_surface and back_surface show; freed at shutdown.
SurfacePtr primary_owner;
SurfacePtr back_owner;
// Every clipper made by attach_clip_list or for the window; released at shutdown.
std::vector<std::unique_ptr<Clipper>> clippers;
bool display_up = false;

void release_clipper(Clipper*& clipper) {
  if (!clipper) return;
  for (auto it = clippers.begin(); it != clippers.end(); ++it) {
    if (it->get() == clipper) {
      clippers.erase(it);
      break;
    }
  }
  clipper = nullptr;
}
}  // namespace

uint16_t pack_rgb565(int red, int green, int blue) {
  return static_cast<uint16_t>((((red >> 3) & 0x1F) << 11) + (((green >> 2) & 0x3F) << 5) +
                               ((blue >> 3) & 0x1F));
}

uint16_t pack_rgb555(int red, int green, int blue) {
  return static_cast<uint16_t>((((red >> 3) & 0x1F) << 10) + (((green >> 3) & 0x1F) << 5) +
                               ((blue >> 3) & 0x1F));
}

uint16_t pack_rgb(int red, int green, int blue) {
  return pixel_format == PIXEL_FORMAT_555 ? pack_rgb555(red, green, blue)
                                          : pack_rgb565(red, green, blue);
}

int init_display(int width, int height, int bpp, int windowed) {
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return 0;
  screen_height = height;
  screen_width = width;
  screen_bpp = bpp;
  display_windowed = windowed;

  // The visible surface. Its pixels are what the window shows. A display
  // brought up again without a shutdown lets go of its old pair, so the
  // window stops showing the old pixels first.
  if (primary_owner) platform::set_visible_surface(nullptr, 0, 0, 0);
  primary_owner = surface_make(width, height);
  primary_surface = primary_owner.get();
  if (!primary_surface) return 0;

  // The engine's surfaces are 5.6.5 on every desktop.
  pixel_format = PIXEL_FORMAT_565;
  write_error_log("\npixel format = %d", pixel_format);
  write_error_log("\npixel format = 5.6.5");

  // The back surface: plain memory of the display's size, black as its key.
  back_owner.reset(create_offscreen_surface(width, height, 0, 0));
  back_surface = back_owner.get();
  if (!back_surface) return 0;

  if (screen_bpp == 8) {
    for (auto& entry : palette_entries) entry = PaletteEntry{};
    load_palette_file("PALDATA2.PAL", palette_entries);
    if (windowed) {
      for (int i = 0; i < 10; ++i) palette_entries[i].flags = 2;
      for (int i = 246; i < 256; ++i) palette_entries[i].flags = 2;
    }
  }

  if (windowed) {
    fill_surface(back_surface, 0, nullptr);
  } else {
    fill_surface(primary_surface, 0, nullptr);
    fill_surface(back_surface, 0, nullptr);
  }

  clip_min_x = 0;
  clip_max_x = screen_width - 1;
  clip_min_y = 0;
  clip_max_y = screen_height - 1;

  Rect screen{0, 0, screen_width, screen_height};
  back_clipper = attach_clip_list(back_surface, 1, &screen);

  platform::set_visible_surface(reinterpret_cast<const uint16_t*>(surface_pixels(primary_surface)),
                                surface_pitch(primary_surface), width, height);
  display_up = true;
  if (!windowed) return 1;

  // The window's clipper keeps fills and copies on the visible surface inside it.
  window_clipper = attach_clip_list(primary_surface, 1, &screen);
  return 1;
}

int shutdown_display() {
  platform::set_visible_surface(nullptr, 0, 0, 0);
  release_clipper(back_clipper);
  release_clipper(window_clipper);
  clippers.clear();
  back_owner.reset();
  back_surface = nullptr;
  primary_owner.reset();
  primary_surface = nullptr;
  back_buffer = nullptr;
  back_pitch = 0;
  primary_buffer = nullptr;
  primary_pitch = 0;
  display_up = false;
  return 1;
}

int flip_display() {
  if (back_buffer || primary_buffer) return 0;  // a surface is locked
  if (!display_up || !back_surface || !primary_surface) return 0;
  // One copy of the whole back surface; the back surface keeps its pixels.
  const uint8_t* src = surface_pixels(back_surface);
  uint8_t* dst = surface_pixels(primary_surface);
  const int src_pitch = surface_pitch(back_surface);
  const int dst_pitch = surface_pitch(primary_surface);
  const size_t row = static_cast<size_t>(screen_width) * 2;
  if (src_pitch == dst_pitch && static_cast<size_t>(src_pitch) == row) {
    std::memcpy(dst, src, row * static_cast<size_t>(screen_height));
  } else {
    for (int y = 0; y < screen_height; ++y) {
      std::memcpy(dst + static_cast<size_t>(y) * dst_pitch,
                  src + static_cast<size_t>(y) * src_pitch, row);
    }
  }
  platform::mark_visible_changed();
  return 1;
}

int fill_surface(Surface* surface, int colour, const Rect* rect) {
  surface_fill(surface, static_cast<uint16_t>(colour & 0xFFFF), rect);
  if (surface == primary_surface && surface) platform::mark_visible_changed();
  return 1;
}

uint8_t* lock_back_surface() {
  if (back_buffer) return back_buffer;  // a second lock is never taken
  if (!back_surface) return nullptr;
  back_buffer = surface_pixels(back_surface);
  back_pitch = surface_pitch(back_surface);
  return back_buffer;
}

int unlock_back_surface() {
  if (!back_buffer) return 0;
  back_buffer = nullptr;
  back_pitch = 0;
  return 1;
}

uint8_t* lock_primary_surface() {
  if (primary_buffer) return primary_buffer;
  if (!primary_surface) return nullptr;
  primary_buffer = surface_pixels(primary_surface);
  primary_pitch = surface_pitch(primary_surface);
  return primary_buffer;
}

int unlock_primary_surface() {
  if (!primary_buffer) return 0;
  primary_buffer = nullptr;
  primary_pitch = 0;
  platform::mark_visible_changed();
  return 1;
}

Surface* create_offscreen_surface(int width, int height, int caps, int key) {
  (void)caps;  // every surface lives in system memory
  Surface* surface = surface_create(width, height);
  if (!surface) return nullptr;
  surface_set_color_key(surface, static_cast<uint16_t>(key & 0xFFFF));
  return surface;
}

Clipper* attach_clip_list(Surface* surface, int count, const Rect* rects) {
  if (!surface || count <= 0 || !rects) return nullptr;
  auto clipper = std::make_unique<Clipper>();
  clipper->count = count;
  for (int i = 0; i < count; ++i) {
    const Rect& r = rects[i];
    if (r.left < clipper->bound.left) clipper->bound.left = r.left;
    if (r.top < clipper->bound.top) clipper->bound.top = r.top;
    if (r.right > clipper->bound.right) clipper->bound.right = r.right;
    if (r.bottom > clipper->bound.bottom) clipper->bound.bottom = r.bottom;
  }
  surface_set_clipper(surface, clipper.get());
  clippers.push_back(std::move(clipper));
  return clippers.back().get();
}

Rect clipper_bounds(const Clipper* clipper) {
  return clipper ? clipper->bound : Rect{};
}

uint32_t get_clock() {
  return platform::ticks();
}

uint32_t start_clock() {
  clock_start = get_clock();
  return clock_start;
}

uint32_t wait_clock(uint32_t ms) {
  return platform::wait_clock(clock_start, ms);
}
