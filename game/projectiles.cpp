// The destroyer's two weapons. A shell leaves the barrel tip and flies in a
// straight line; a charge drops from under the hull and sinks straight down.
// Both are fixed slots inside the destroyer and rebuild their sprite on every
// launch.
#include "game/projectiles.h"

#include <cmath>

#include "engine/display/bitmap.h"
#include "engine/display/display.h"
#include "engine/display/sprite.h"
#include "game/data_files.h"
#include "game/globals.h"

namespace {

// pi rounded to single precision, used in double arithmetic.
constexpr double kTurretPi = 3.1415927410125732;

// Every projectile sprite: visible and cycling its frames, one frame from
// cell (0,0) of its picture, frames in system memory, animation speed 1.
constexpr int kSpriteAttr = SPRITE_VISIBLE | SPRITE_MULTI_FRAME;
constexpr int kSystemMemory = 0x800;

void build_projectile_sprite(Sprite* sprite, const char* file, int width, int height) {
  load_bitmap_file(&scratch_bitmap, file);
  create_sprite(sprite, 0, 0, width, height, 1, kSpriteAttr, kSystemMemory, 16);
  set_sprite_anim_speed(sprite, 1);
  load_sprite_frame(sprite, &scratch_bitmap, 0, 0, 0, 0);
  unload_bitmap_file(&scratch_bitmap);
}

}  // namespace

double turret_radians(int angle) {
  return (angle - 180) * kTurretPi / 180;
}

// ---- Turret shells ----------------------------------------------------------

TurretShell::TurretShell() : angle(0), live(0) {}

TurretShell::~TurretShell() {
  destroy_sprite(&sprite);
  live = 0;
}

// Speeds and start points are truncated toward zero, so with the rounded pi
// a shell flies faster to the right (6) than to the left (5), and shells at 5
// and 175 degrees fly level.
void TurretShell::launch(int x, int y, int angle_degrees) {
  live = 1;
  angle = angle_degrees;
  build_projectile_sprite(&sprite, data_files::path(data_files::bullet2), 4, 4);
  const double theta = turret_radians(angle);
  set_sprite_velocity(&sprite, static_cast<int>(std::cos(theta) * 6),
                      static_cast<int>(std::sin(theta) * 6));
  // 12 pixels from the turret pivot (x + 75, y) along the barrel, less (3, 4).
  set_sprite_position(&sprite, static_cast<int>(std::cos(theta) * 12 + (x + 75) - 3),
                      static_cast<int>(std::sin(theta) * 12 + y - 4));
  // Kept quirk: the launch moves the shell once, and the destroyer's update
  // later in the same frame moves it again, so it covers two steps at once.
  update();
}

// A shell lives while -3 <= x <= 640 and -3 <= y <= 480; on those bounds it
// is still drawn.
void TurretShell::update() {
  move_sprite(&sprite);
  if (sprite.x > 640 || sprite.x < -3 || sprite.y < -3 || sprite.y > 480) {
    remove();
  } else {
    draw_sprite(&sprite, back_surface);
  }
}

void TurretShell::remove() {
  destroy_sprite(&sprite);
  live = 0;
}

Sprite TurretShell::get_sprite() const {
  return sprite;
}

// ---- Depth charges ----------------------------------------------------------

DepthCharge::DepthCharge() : angle(0), live(0) {}

DepthCharge::~DepthCharge() {
  destroy_sprite(&sprite);
  live = 0;
}

// The angle is stored and never used: a charge always sinks straight down.
void DepthCharge::launch(int x, int y, int angle_degrees) {
  live = 1;
  angle = angle_degrees;
  build_projectile_sprite(&sprite, data_files::path(data_files::charge1), 5, 7);
  set_sprite_velocity(&sprite, 0, 2);
  // Just under the hull, 43 pixels right of its left edge.
  set_sprite_position(&sprite, x + 43, y + 41);
  // Kept quirk: moved once here and once more by the destroyer's update.
  update();
}

// A charge that reaches row 480 is removed without being drawn there.
void DepthCharge::update() {
  move_sprite(&sprite);
  if (sprite.y > 479) {
    remove();
  } else {
    draw_sprite(&sprite, back_surface);
  }
}

void DepthCharge::remove() {
  destroy_sprite(&sprite);
  live = 0;
}

Sprite DepthCharge::get_sprite() const {
  return sprite;
}
