// Enemy submarines: built at the left edge with a random depth and speed,
// cruising right, and turned into sinking wrecks that drift right and down
// out of the picture.
#include "game/submarine.h"

#include "engine/display/bitmap.h"
#include "engine/display/display.h"
#include "engine/display/sprite.h"
#include "game/data_files.h"
#include "game/globals.h"
#include "game/random.h"

namespace {

constexpr int kWidth = 170;
constexpr int kHeight = 32;
constexpr int kSpriteAttr = SPRITE_VISIBLE | SPRITE_MULTI_FRAME;
constexpr int kSystemMemory = 0x800;

// Float to int toward zero, as the game's casts do.
int truncated(float value) {
  return static_cast<int>(value);
}

}  // namespace

Submarine::Submarine() : state(0) {}

Submarine::~Submarine() {
  destroy_sprite(&sprite);
}

// The speed's rand() comes before the depth's. The top row is 299 to 448,
// so the whole hull is always on the screen.
void Submarine::spawn() {
  load_bitmap_file(&scratch_bitmap, data_files::path(data_files::submarine1));
  create_sprite(&sprite, 0, 0, kWidth, kHeight, 1, kSpriteAttr, kSystemMemory, 16);
  set_sprite_anim_speed(&sprite, 1);
  set_sprite_velocity(&sprite, game_rand() % 3 + 2, 0);
  load_sprite_frame(&sprite, &scratch_bitmap, 0, 0, 0, 0);
  set_sprite_position(&sprite, -kWidth, 448 - game_rand() % 150);
  unload_bitmap_file(&scratch_bitmap);
  state = 1;
}

// The cruising picture has one frame, so it is not animated. The wrap at the
// right edge never comes into play in a level: the level loop retires a
// submarine at x 638 or more before it passes 640.
void Submarine::advance() {
  move_sprite(&sprite);
  if (sprite.x > 640.0f) sprite.x = static_cast<float>(-sprite.width);
  draw_sprite(&sprite, back_surface);
  state = 1;
}

void Submarine::sink_step() {
  if (state == 0) {
    destroy_sprite(&sprite);
    return;
  }
  if (sprite.y > 480.0f) {  // wholly below the screen: retired
    destroy_sprite(&sprite);
    state = 0;
    return;
  }
  if (state == 1) {
    // The wreck starts where the submarine is, drifting one right and two
    // down per frame. Kept quirk: it is not drawn in this call. The picture
    // stays loaded in the scratch bitmap until the next load replaces it.
    const int x = truncated(sprite.x);
    const int y = truncated(sprite.y);
    load_bitmap_file(&scratch_bitmap, data_files::path(data_files::submarine2));
    create_sprite(&sprite, x, y, kWidth, kHeight, 3, kSpriteAttr, kSystemMemory, 16);
    set_sprite_anim_speed(&sprite, 1);
    set_sprite_velocity(&sprite, 1, 2);
    for (int frame = 0; frame < 3; ++frame) {
      load_sprite_frame(&sprite, &scratch_bitmap, frame, 0, frame, 0);
    }
    state = 2;
    return;
  }
  move_sprite(&sprite);
  animate_sprite(&sprite);
  draw_sprite(&sprite, back_surface);
}

int Submarine::get_x() const {
  return truncated(sprite.x);
}

Sprite Submarine::get_sprite() const {
  return sprite;
}
