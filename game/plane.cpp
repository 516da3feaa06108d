// Enemy planes: built at the left edge with a random height and speed, flying
// level to the right, then a falling wreck that glides forward and down to
// the waterline, and a wreck in the water that sinks out of the picture.
#include "game/plane.h"

#include "engine/display/bitmap.h"
#include "engine/display/display.h"
#include "engine/display/sprite.h"
#include "game/data_files.h"
#include "game/globals.h"
#include "game/random.h"

namespace {

constexpr int kWidth = 83;
constexpr int kHeight = 44;
constexpr int kSpriteAttr = SPRITE_VISIBLE | SPRITE_MULTI_FRAME;
constexpr int kSystemMemory = 0x800;
// A wreck has reached the sea when its centre row, y + height / 2, is here
// or below.
constexpr float kWaterline = 230.0f;

int truncated(float value) {
  return static_cast<int>(value);
}

// Builds the three-frame wreck picture at (x, y) with the given drift.
void build_wreck(Sprite* sprite, const char* file, int x, int y, int xv, int yv) {
  load_bitmap_file(&scratch_bitmap, file);
  create_sprite(sprite, x, y, kWidth, kHeight, 3, kSpriteAttr, kSystemMemory, 16);
  set_sprite_anim_speed(sprite, 1);
  set_sprite_velocity(sprite, xv, yv);
  for (int frame = 0; frame < 3; ++frame) {
    load_sprite_frame(sprite, &scratch_bitmap, frame, 0, frame, 0);
  }
  // Kept quirk: the picture stays loaded until the next load replaces it.
}

}  // namespace

Plane::Plane() : state(0) {}

Plane::~Plane() {
  destroy_sprite(&sprite);
}

// The speed's rand() comes before the height's. The top row is 44 to 143.
void Plane::spawn() {
  load_bitmap_file(&scratch_bitmap, data_files::path(data_files::plane1));
  create_sprite(&sprite, 0, 0, kWidth, kHeight, 1, kSpriteAttr, kSystemMemory, 16);
  set_sprite_anim_speed(&sprite, 1);
  set_sprite_velocity(&sprite, game_rand() % 3 + 2, 0);
  load_sprite_frame(&sprite, &scratch_bitmap, 0, 0, 0, 0);
  set_sprite_position(&sprite, -kWidth, game_rand() % 100 + 44);
  unload_bitmap_file(&scratch_bitmap);
  state = 1;
}

// No wrap at the right edge: the level loop retires a plane at x 638 or more.
void Plane::advance() {
  move_sprite(&sprite);
  animate_sprite(&sprite);
  draw_sprite(&sprite, back_surface);
  state = 1;
  // A flying plane has no vertical speed, so this never happens in play.
  if (sprite.y > 480.0f) {
    destroy_sprite(&sprite);
    state = 0;
  }
}

void Plane::fall_step() {
  if (state == 0) return;
  if (sprite.y > 480.0f) {  // wholly below the screen: retired
    destroy_sprite(&sprite);
    state = 0;
    return;
  }
  const float centre_offset = static_cast<float>(sprite.height / 2);
  if (sprite.y + centre_offset < kWaterline) {
    if (state == 1) {
      // Shot down or got past: a falling wreck where the plane is, one pixel
      // forward and two down per frame. Kept quirk: not drawn in this call.
      build_wreck(&sprite, data_files::path(data_files::plane2), truncated(sprite.x),
                  truncated(sprite.y), 1, 2);
      state = 2;
    } else if (state == 2) {
      move_sprite(&sprite);
      animate_sprite(&sprite);
      draw_sprite(&sprite, back_surface);
      if (sprite.y + centre_offset >= kWaterline) {
        // In the sea: the wreck in the water sinks straight down, first drawn
        // on the next call.
        const int x = truncated(sprite.x);
        const int y = truncated(sprite.y);
        destroy_sprite(&sprite);
        build_wreck(&sprite, data_files::path(data_files::plane3), x, y, 0, 2);
        state = 4;
      }
    }
  } else if (state == 4) {
    move_sprite(&sprite);
    animate_sprite(&sprite);
    draw_sprite(&sprite, back_surface);
  }
}

int Plane::get_x() const {
  return truncated(sprite.x);
}

Sprite Plane::get_sprite() const {
  return sprite;
}
