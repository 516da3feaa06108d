// Sprites: movable, animated pictures whose frames are colour-keyed surfaces
// (pixel value 0 is transparent), with float position and velocity, edge
// behaviour against the clip rectangle, and box collision tests.
#pragma once

#include <memory>

#include "engine/display/bitmap.h"
#include "engine/display/display.h"

enum : int {
  SPRITE_SINGLE_FRAME = 0x01,
  SPRITE_MULTI_FRAME = 0x02,
  SPRITE_ANIM_SEQUENCES = 0x04,
  SPRITE_ANIM_ONE_SHOT = 0x08,
  SPRITE_VISIBLE = 0x10,
  SPRITE_BOUNCE = 0x20,
  SPRITE_WRAP = 0x40,
  SPRITE_LOADED = 0x80,
};

enum : int { SPRITE_MAX_FRAMES = 64, SPRITE_MAX_SEQUENCES = 16 };

// The frame surfaces and sequence tables of one create_sprite. A sprite and
// the copies made of it share one set; it is freed when the last holder lets
// go, so a sprite made anew on every spawn, shot and wreck does not leak.
struct SpriteFrameSet;
struct SpriteSequenceSet;

struct Sprite {
  int state = 0;
  int anim_state = 0;
  int attr = 0;
  float x = 0, y = 0;
  float xv = 0, yv = 0;
  int width = 0, height = 0;
  int bpp = 0;
  int current_frame = 0;
  int frame_count = 0;
  int current_sequence = 0;
  int anim_counter = 0;
  int sequence_pos = 0;
  int anim_speed = 0;
  std::shared_ptr<SpriteSequenceSet> sequences;
  std::shared_ptr<SpriteFrameSet> frames;
};

// Frame i of the sprite, or null.
Surface* sprite_frame(const Sprite* sprite, int index);
// Sequence table i of the sprite (ended by -1), or null.
const int* sprite_sequence(const Sprite* sprite, int index);

int create_sprite(Sprite* sprite, int x, int y, int width, int height, int frame_count, int attr,
                  int mem_flags, int bpp);
int load_sprite_frame(Sprite* sprite, const LoadedBitmap* bitmap, int frame, int cx, int cy,
                      int mode);
int load_sprite_frame8(Sprite* sprite, const LoadedBitmap* bitmap, int frame, int cx, int cy,
                       int mode);
int draw_sprite(Sprite* sprite, Surface* destination);
int animate_sprite(Sprite* sprite);
int move_sprite(Sprite* sprite);
int set_sprite_position(Sprite* sprite, int x, int y);
int set_sprite_velocity(Sprite* sprite, int xv, int yv);
int set_sprite_anim_speed(Sprite* sprite, int speed);
int show_sprite(Sprite* sprite);
int hide_sprite(Sprite* sprite);
int load_sprite_sequence(Sprite* sprite, int index, int count, const int* frames);
int set_sprite_sequence(Sprite* sprite, int index);
int destroy_sprite(Sprite* sprite);
int sprites_collide(const Sprite* a, const Sprite* b);
