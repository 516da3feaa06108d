// Sprites: frames kept in colour-keyed 16-bit surfaces, float position and
// velocity, frame and sequence animation, edge behaviour against the clip
// rectangle, and the box test the collision passes use.
#include "engine/display/sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "engine/display/surface.h"

// The frame surfaces of one create_sprite. A sprite and its copies hold the
// set together; the surfaces go back when the last holder drops it.
// The surfaces are plain memory: freeing them after the display is gone is safe.
struct SpriteFrameSet {
  SurfacePtr surfaces[SPRITE_MAX_FRAMES];
};

// The sixteen sequence tables of a sprite, each a list of frame indexes ended
// by -1. Tables are shared between sets, so copying a set to change one table
// (copy on write) leaves the tables a sprite's copies still read untouched.
struct SpriteSequenceSet {
  std::shared_ptr<const std::vector<int>> tables[SPRITE_MAX_SEQUENCES];
};

namespace {

// Float to int, discarding the fraction (toward zero) as the game's casts do.
// Values beyond the int range stick at its ends instead of being undefined.
int truncate_to_int(float value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483648.0f) return std::numeric_limits<int>::max();
  if (value < -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

bool frame_index_valid(const Sprite* sprite, int frame) {
  return frame >= 0 && frame < sprite->frame_count && frame < SPRITE_MAX_FRAMES;
}

// Where the copy starts in the bitmap: cell (cx, cy) of the template grid in
// mode 0 (cells of the frame's size behind one-pixel lines, cell (0,0) at
// pixel (1,1)), or the pixel (cx, cy) in any other mode. 64-bit, so that a
// silly cell number cannot wrap around into the picture.
void frame_origin(const Sprite* sprite, int cx, int cy, int mode, int64_t* x, int64_t* y) {
  if (mode == 0) {
    *x = int64_t{cx} * (int64_t{sprite->width} + 1) + 1;
    *y = int64_t{cy} * (int64_t{sprite->height} + 1) + 1;
  } else {
    *x = cx;
    *y = cy;
  }
}

// Checks that the width x height rectangle at (x, y) lies inside a bitmap of
// `bytes_per_pixel` whose buffer really holds biWidth x |biHeight| pixels, and
// that the frame surface is big enough to take it.
bool rectangle_fits(const Sprite* sprite, const LoadedBitmap* bitmap, int bytes_per_pixel,
                    int64_t x, int64_t y, const Surface* frame) {
  const BitmapInfoHeader& info = bitmap->info_header;
  if (!bitmap->buffer || info.biBitCount != bytes_per_pixel * 8) return false;
  const int64_t bitmap_width = info.biWidth;
  const int64_t bitmap_height = std::abs(int64_t{info.biHeight});
  if (bitmap_width <= 0 || bitmap_height <= 0) return false;
  if (bitmap->buffer_size < bitmap_width * bitmap_height * bytes_per_pixel) return false;
  if (sprite->width <= 0 || sprite->height <= 0) return false;
  if (x < 0 || y < 0 || x + sprite->width > bitmap_width || y + sprite->height > bitmap_height) {
    return false;
  }
  return surface_width(frame) >= sprite->width && surface_height(frame) >= sprite->height;
}

// Copies `row_bytes` per row from the bitmap, row by row, one block copy per row.
int copy_frame_rows(Sprite* sprite, const LoadedBitmap* bitmap, int frame, int cx, int cy, int mode,
                    int bytes_per_pixel) {
  if (!sprite || !bitmap || !frame_index_valid(sprite, frame)) return 0;
  Surface* target = sprite_frame(sprite, frame);
  if (!target) return 0;
  int64_t x = 0, y = 0;
  frame_origin(sprite, cx, cy, mode, &x, &y);
  if (!rectangle_fits(sprite, bitmap, bytes_per_pixel, x, y, target)) return 0;

  const int64_t source_pitch = int64_t{bitmap->info_header.biWidth} * bytes_per_pixel;
  const uint8_t* source = bitmap->buffer.get() + y * source_pitch + x * bytes_per_pixel;
  uint8_t* destination = surface_pixels(target);
  const int destination_pitch = surface_pitch(target) & ~1;  // the lock's pitch, lowest bit clear
  const size_t row_bytes = static_cast<size_t>(sprite->width) * bytes_per_pixel;
  for (int row = 0; row < sprite->height; ++row) {
    std::memcpy(destination, source, row_bytes);
    destination += destination_pitch;
    source += source_pitch;
  }
  sprite->attr |= SPRITE_LOADED;
  return 1;
}

}  // namespace

Surface* sprite_frame(const Sprite* sprite, int index) {
  if (!sprite || !sprite->frames || index < 0 || index >= SPRITE_MAX_FRAMES) return nullptr;
  return sprite->frames->surfaces[index].get();
}

const int* sprite_sequence(const Sprite* sprite, int index) {
  if (!sprite || !sprite->sequences || index < 0 || index >= SPRITE_MAX_SEQUENCES) return nullptr;
  const auto& table = sprite->sequences->tables[index];
  return table ? table->data() : nullptr;
}

// mem_flags chose the surfaces' memory pool in the original; the engine's
// surfaces all live in system memory, so they are accepted and not needed.
// A frame_count outside 0..64 is refused with 0 and leaves the record as it was.
int create_sprite(Sprite* sprite, int x, int y, int width, int height, int frame_count, int attr,
                  int mem_flags, int bpp) {
  (void)mem_flags;
  if (!sprite) return 0;
  if (frame_count < 0 || frame_count > SPRITE_MAX_FRAMES) return 0;

  sprite->state = 1;
  sprite->attr = attr;
  sprite->anim_state = 0;
  sprite->current_frame = 0;
  sprite->frame_count = frame_count;
  sprite->current_sequence = 0;
  sprite->anim_counter = 0;
  sprite->sequence_pos = 0;
  sprite->anim_speed = 0;
  sprite->bpp = bpp;
  sprite->x = static_cast<float>(x);
  sprite->y = static_cast<float>(y);
  sprite->xv = 0;
  sprite->yv = 0;
  sprite->width = width;
  sprite->height = height;

  // The old frames and tables are dropped: freed here unless a copy still holds them.
  sprite->sequences.reset();
  sprite->frames = std::make_shared<SpriteFrameSet>();

  for (int i = 0; i < frame_count; ++i) {
    SurfacePtr surface = surface_make(width, height);
    if (!surface) return 0;  // the frames made so far stay in the set
    surface_set_color_key(surface.get(), 0);
    sprite->frames->surfaces[i] = std::move(surface);
  }
  return 1;
}

// Refused with 0, nothing copied: a frame index outside 0..frame_count-1, a
// bitmap that is not 16-bit or holds fewer bytes than its headers claim, and a
// rectangle that does not lie wholly inside the picture.
int load_sprite_frame(Sprite* sprite, const LoadedBitmap* bitmap, int frame, int cx, int cy,
                      int mode) {
  return copy_frame_rows(sprite, bitmap, frame, cx, cy, mode, 2);
}

// The twin for the 8-bit display: one byte per pixel, width bytes per row.
// The engine's surfaces are 16-bit, so the bytes fill the front half of each
// frame row. Refused like load_sprite_frame when the bitmap is not 8-bit.
int load_sprite_frame8(Sprite* sprite, const LoadedBitmap* bitmap, int frame, int cx, int cy,
                       int mode) {
  return copy_frame_rows(sprite, bitmap, frame, cx, cy, mode, 1);
}

int draw_sprite(Sprite* sprite, Surface* destination) {
  if (!sprite) return 0;
  if (!(sprite->attr & SPRITE_VISIBLE)) return 1;
  Surface* frame = sprite_frame(sprite, sprite->current_frame);
  if (!frame || !destination) return 0;

  // Each edge is truncated toward zero from its float sum, so x = -10.5
  // draws from column -10.
  Rect dst;
  dst.left = truncate_to_int(sprite->x);
  dst.top = truncate_to_int(sprite->y);
  dst.right = truncate_to_int(sprite->x + static_cast<float>(sprite->width));
  dst.bottom = truncate_to_int(sprite->y + static_cast<float>(sprite->height));
  const Rect src{0, 0, sprite->width, sprite->height};
  // Wholly outside the destination: the clipper leaves nothing to copy.
  if (dst.right <= 0 || dst.bottom <= 0 || dst.left >= surface_width(destination) ||
      dst.top >= surface_height(destination)) {
    return 1;
  }
  if (dst.right <= dst.left || dst.bottom <= dst.top || src.right <= 0 || src.bottom <= 0) {
    return 0;  // an empty rectangle is an invalid blit
  }
  if (dst.right - dst.left == src.right && dst.bottom - dst.top == src.bottom) {
    return surface_blit(destination, dst, frame, src, true);
  }
  // A destination rectangle one pixel smaller than the frame (a negative,
  // fractional position: trunc(x + width) - trunc(x) is width - 1) makes the
  // blit squeeze the frame onto it, nearest pixel, as a stretching blit does.
  return surface_blit_scaled(destination, dst, frame, src, true);
}

// The animation bits are tested in the order single, multi, sequences; the
// first one set decides.
int animate_sprite(Sprite* sprite) {
  if (!sprite) return 0;
  if (sprite->attr & SPRITE_SINGLE_FRAME) {
    sprite->current_frame = 0;
    return 1;
  }
  if (sprite->attr & SPRITE_MULTI_FRAME) {
    if (++sprite->anim_counter >= sprite->anim_speed) {
      sprite->anim_counter = 0;
      if (++sprite->current_frame >= sprite->frame_count) sprite->current_frame = 0;
    }
    return 1;
  }
  if (sprite->attr & SPRITE_ANIM_SEQUENCES) {
    const int index = sprite->current_sequence;
    if (!sprite->sequences || index < 0 || index >= SPRITE_MAX_SEQUENCES ||
        !sprite->sequences->tables[index]) {
      return 0;  // no table to play: nothing changes
    }
    const std::vector<int>& table = *sprite->sequences->tables[index];
    if (++sprite->anim_counter >= sprite->anim_speed) {
      sprite->anim_counter = 0;
      // The position is raised before the entry is read: the first change
      // after set_sprite_sequence shows entry 1.
      const int last = static_cast<int>(table.size()) - 1;  // the closing -1
      int pos = sprite->sequence_pos + 1;
      const bool at_end = pos < 0 || pos >= last || table[pos] == -1;
      if (!at_end) {
        sprite->sequence_pos = pos;
        sprite->current_frame = table[pos];
      } else if (sprite->attr & SPRITE_ANIM_ONE_SHOT) {
        // Stays on the last entry before the end.
        pos = std::clamp(pos - 1, 0, last - 1);
        sprite->anim_state = 1;
        sprite->sequence_pos = pos;
        sprite->current_frame = table[pos];
      } else {
        sprite->sequence_pos = 0;
        sprite->current_frame = table[0];
      }
    }
    return 1;
  }
  return 1;
}

// Wrap is tested before bounce. The clip rectangle's integers are compared as
// floats with the float position.
int move_sprite(Sprite* sprite) {
  if (!sprite) return 0;
  sprite->x += sprite->xv;
  sprite->y += sprite->yv;
  const float min_x = static_cast<float>(clip_min_x);
  const float max_x = static_cast<float>(clip_max_x);
  const float min_y = static_cast<float>(clip_min_y);
  const float max_y = static_cast<float>(clip_max_y);
  if (sprite->attr & SPRITE_WRAP) {
    // Leaving on one side re-enters just outside the opposite edge, or at it.
    if (sprite->x > max_x) {
      sprite->x = static_cast<float>(clip_min_x - sprite->width);
    } else if (sprite->x < static_cast<float>(clip_min_x - sprite->width)) {
      sprite->x = max_x;
    }
    if (sprite->y > max_y) {
      sprite->y = static_cast<float>(clip_min_y - sprite->height);
    } else if (sprite->y < static_cast<float>(clip_min_y - sprite->height)) {
      sprite->y = max_y;
    }
  } else if (sprite->attr & SPRITE_BOUNCE) {
    // Only the velocity turns; the position is not pulled back inside.
    if (sprite->x > static_cast<float>(clip_max_x - sprite->width) || sprite->x < min_x) {
      sprite->xv = -sprite->xv;
    }
    if (sprite->y > static_cast<float>(clip_max_y - sprite->height) || sprite->y < min_y) {
      sprite->yv = -sprite->yv;
    }
  }
  return 1;
}

int set_sprite_position(Sprite* sprite, int x, int y) {
  if (!sprite) return 0;
  sprite->x = static_cast<float>(x);
  sprite->y = static_cast<float>(y);
  return 1;
}

int set_sprite_velocity(Sprite* sprite, int xv, int yv) {
  if (!sprite) return 0;
  sprite->xv = static_cast<float>(xv);
  sprite->yv = static_cast<float>(yv);
  return 1;
}

int set_sprite_anim_speed(Sprite* sprite, int speed) {
  if (!sprite) return 0;
  sprite->anim_speed = speed;
  return 1;
}

int show_sprite(Sprite* sprite) {
  if (!sprite) return 0;
  sprite->attr |= SPRITE_VISIBLE;
  return 1;
}

int hide_sprite(Sprite* sprite) {
  if (!sprite) return 0;
  sprite->attr &= ~SPRITE_VISIBLE;
  return 1;
}

// Makes table `index` the count frame indexes followed by -1. Refused with 0:
// an index outside 0..15, a count below 1, and a frame index outside
// 0..frame_count-1. A table already held at `index` is replaced; it is freed
// once no copy of the sprite reads it any more.
int load_sprite_sequence(Sprite* sprite, int index, int count, const int* frames) {
  if (!sprite) return 0;
  if (index < 0 || index >= SPRITE_MAX_SEQUENCES || count < 1 || !frames) return 0;
  for (int i = 0; i < count; ++i) {
    if (!frame_index_valid(sprite, frames[i])) return 0;
  }
  std::shared_ptr<std::vector<int>> table;
  try {
    table = std::make_shared<std::vector<int>>(frames, frames + count);
    table->push_back(-1);
    if (!sprite->sequences) {
      sprite->sequences = std::make_shared<SpriteSequenceSet>();
    } else if (sprite->sequences.use_count() > 1) {
      // A copy reads these tables: change a set of our own.
      sprite->sequences = std::make_shared<SpriteSequenceSet>(*sprite->sequences);
    }
  } catch (const std::bad_alloc&) {
    if (sprite->sequences && sprite->sequences.use_count() == 1) {
      sprite->sequences->tables[index].reset();
    }
    return 0;
  }
  sprite->sequences->tables[index] = std::move(table);
  return 1;
}

// current_frame is left alone: the sequence shows on the next frame change.
int set_sprite_sequence(Sprite* sprite, int index) {
  if (!sprite) return 0;
  if (index < 0 || index >= SPRITE_MAX_SEQUENCES) return 0;
  sprite->current_sequence = index;
  sprite->sequence_pos = 0;
  return 1;
}

// With a non-zero attribute word (every sprite of the game) the record only
// lets go of its frames and tables; with attribute word 0 it releases them.
// Both come to the same thing here: the surfaces are freed when the last
// holder - this record or a copy of it - lets go, so a copy in use stays
// valid, and destroying twice or after the display has shut down is harmless.
int destroy_sprite(Sprite* sprite) {
  if (!sprite) return 0;
  sprite->frames.reset();
  sprite->sequences.reset();
  return 1;
}

// Each box is 3/4 of the frame, anchored at the frame's top-left corner; the
// test is strict, so boxes that only touch do not collide.
int sprites_collide(const Sprite* a, const Sprite* b) {
  if (!a || !b) return 0;
  const int64_t half_w_a = (a->width >> 1) - (a->width >> 3);
  const int64_t half_h_a = (a->height >> 1) - (a->height >> 3);
  const int64_t half_w_b = (b->width >> 1) - (b->width >> 3);
  const int64_t half_h_b = (b->height >> 1) - (b->height >> 3);
  // The centres are float sums truncated toward zero.
  const int64_t centre_x_a = truncate_to_int(static_cast<float>(half_w_a) + a->x);
  const int64_t centre_y_a = truncate_to_int(static_cast<float>(half_h_a) + a->y);
  const int64_t centre_x_b = truncate_to_int(static_cast<float>(half_w_b) + b->x);
  const int64_t centre_y_b = truncate_to_int(static_cast<float>(half_h_b) + b->y);
  const int64_t dx = centre_x_b - centre_x_a;
  const int64_t dy = centre_y_b - centre_y_a;
  return (dx < 0 ? -dx : dx) < half_w_a + half_w_b && (dy < 0 ? -dy : dy) < half_h_a + half_h_b ? 1
                                                                                                : 0;
}
