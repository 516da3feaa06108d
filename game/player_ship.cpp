// The player's destroyer: the hull sprite, the turret barrel drawn as short
// lines in byte units, sailing and aiming with their clamps, the shell and
// charge slots, and the keyboard handling with its 400 ms cool-downs.
#include "game/player_ship.h"

#include <cmath>

#include "engine/display/bitmap.h"
#include "engine/display/display.h"
#include "engine/display/line.h"
#include "engine/display/sprite.h"
#include "engine/input/keyboard.h"
#include "engine/sound/sound.h"
#include "game/data_files.h"
#include "game/globals.h"

unsigned int last_shell_time = 0;
unsigned int last_charge_time = 0;

namespace {

constexpr int kHullWidth = 146;
constexpr int kHullHeight = 42;
constexpr int kHullFrames = 3;
constexpr int kSpriteAttr = SPRITE_VISIBLE | SPRITE_MULTI_FRAME;
constexpr int kSystemMemory = 0x800;
// draw_line keeps the low byte: 1.
constexpr int kBarrelColour = 0x10101;
// Milliseconds between two shells, and between two charges.
constexpr unsigned int kCoolDown = 400;

const char* hull_picture(int damage) {
  switch (damage) {
    case 1:
      return data_files::path(data_files::boat2);
    case 2:
      return data_files::path(data_files::boat3);
    default:
      return data_files::path(data_files::boat1);
  }
}

}  // namespace

PlayerShip::PlayerShip()
    : x(320),
      y(191),
      turret_angle(45),
      barrel_x0(0),
      barrel_y0(0),
      barrel_x1(0),
      barrel_y1(0),
      damage(0) {
  place_barrel();
}

// The sprite first; the charges and shells destroy theirs afterwards, as
// members, in reverse order (charge 2, 1, 0, then shell 1, 0).
PlayerShip::~PlayerShip() {
  destroy_sprite(&sprite);
}

// The barrel's x values are byte columns of the 16-bit back surface, two per
// pixel: the base 2x + 150 is pixel column x + 75. Every conversion discards
// the fraction, so with the rounded pi the tip at 90 degrees lies one unit
// left of the base.
void PlayerShip::place_barrel() {
  const double theta = turret_radians(turret_angle);
  barrel_x0 = 2 * x + 150;
  barrel_y0 = y - 1;
  barrel_x1 = static_cast<int>(std::cos(theta) * 24 + barrel_x0);
  barrel_y1 = static_cast<int>(std::sin(theta) * 12 + (y - 1));
}

void PlayerShip::build_sprite(const char* image_file) {
  load_bitmap_file(&scratch_bitmap, image_file);
  create_sprite(&sprite, 0, 0, kHullWidth, kHullHeight, kHullFrames, kSpriteAttr, kSystemMemory,
                16);
  set_sprite_anim_speed(&sprite, 1);
  set_sprite_position(&sprite, x, y);
  for (int frame = 0; frame < kHullFrames; ++frame) {
    load_sprite_frame(&sprite, &scratch_bitmap, frame, 0, frame, 0);
  }
  unload_bitmap_file(&scratch_bitmap);
}

// Position and turret angle carry over from the level before.
void PlayerShip::load() {
  damage = 0;
  build_sprite(hull_picture(0));
  hull_built_for = 0;
}

void PlayerShip::update() {
  // A damaged hull shows a still frame 1 of its damaged picture from the
  // frame of the hit on. Mend: the damaged picture is built once, when the
  // damage changes, instead of being read and built anew on every update;
  // putting the frame back to 0 before the animation step below shows frame 1
  // on every update, the picture a rebuild every update gave.
  if (damage == 1 || damage == 2) {
    if (hull_built_for != damage) {
      build_sprite(hull_picture(damage));
      hull_built_for = damage;
    }
    sprite.current_frame = 0;
    sprite.anim_counter = 0;
  }
  animate_sprite(&sprite);
  draw_sprite(&sprite, back_surface);
  draw_barrel();
  for (TurretShell& shell : shells) {
    if (shell.live) shell.update();
  }
  for (DepthCharge& charge : charges) {
    if (charge.live) charge.update();
  }
}

// Three lines side by side, a fourth one row higher when the barrel lies
// level. Then the frame is presented (kept quirk: the frame is shown once here,
// before the shells, charges and wrecks are drawn, and again at its end).
void PlayerShip::draw_barrel() {
  lock_back_surface();
  draw_line(barrel_x0, barrel_y0, barrel_x1, barrel_y1, kBarrelColour, back_buffer, back_pitch);
  draw_line(barrel_x0 - 1, barrel_y0, barrel_x1 - 1, barrel_y1, kBarrelColour, back_buffer,
            back_pitch);
  draw_line(barrel_x0 + 1, barrel_y0, barrel_x1 + 1, barrel_y1, kBarrelColour, back_buffer,
            back_pitch);
  if (turret_angle == 0 || turret_angle == 180) {
    draw_line(barrel_x0, barrel_y0 - 1, barrel_x1, barrel_y1 - 1, kBarrelColour, back_buffer,
              back_pitch);
  }
  unlock_back_surface();
  flip_display();
}

void PlayerShip::aim_left() {
  turret_angle -= 5;
  if (turret_angle <= 0) turret_angle = 0;
  place_barrel();
}

void PlayerShip::aim_right() {
  turret_angle += 5;
  if (turret_angle > 180) turret_angle = 180;
  place_barrel();
}

// 0 <= x <= 494 keeps the 146-pixel hull on the 640-pixel screen.
void PlayerShip::move_left() {
  x -= 5;
  if (x < 0) x = 0;
  set_sprite_position(&sprite, x, y);
  place_barrel();
}

void PlayerShip::move_right() {
  x += 5;
  if (x >= 494) x = 494;
  set_sprite_position(&sprite, x, y);
  place_barrel();
}

// The first free slot, slot 0 first.
bool PlayerShip::fire_shell() {
  for (TurretShell& shell : shells) {
    if (!shell.live) {
      shell.launch(x, y, turret_angle);
      return true;
    }
  }
  return false;
}

bool PlayerShip::drop_charge() {
  for (DepthCharge& charge : charges) {
    if (!charge.live) {
      charge.launch(x, y, turret_angle);
      return true;
    }
  }
  return false;
}

Sprite PlayerShip::get_sprite() const {
  return sprite;
}

// Keys in this order: aim, fire, drop, sail. Kept quirk: while the fire key (or
// the drop key) is held and its cool-down runs, the call returns early and
// the keys after it are not looked at, so the destroyer cannot sail while
// firing except on the frame the cool-down runs out. A press with every slot
// in flight fires nothing and plays nothing, but still restarts the cool-down.
void handle_player_input() {
  read_keyboard();
  if (KeyboardState[DIK_LEFT]) player_ship.aim_left();
  if (KeyboardState[DIK_RIGHT]) player_ship.aim_right();
  if (KeyboardState[DIK_UP]) {
    if (get_clock() - last_shell_time < kCoolDown) return;
    if (player_ship.fire_shell()) play_sound(sound_bank.hweapon1, 0);
    last_shell_time = get_clock();
  }
  if (KeyboardState[DIK_DOWN]) {
    if (get_clock() - last_charge_time < kCoolDown) return;
    if (player_ship.drop_charge()) play_sound(sound_bank.hweapon1, 0);
    last_charge_time = get_clock();
  }
  if (KeyboardState[DIK_Z]) player_ship.move_left();
  if (KeyboardState[DIK_X]) player_ship.move_right();
}
