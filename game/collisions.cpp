// The three collision passes: depth charges against submarines, shells
// against planes, and falling wrecks against the destroyer. Each tests copies
// of the sprites, some shifted to the right; the objects themselves are not
// moved.
#include "game/collisions.h"

#include "engine/display/sprite.h"
#include "engine/sound/sound.h"
#include "game/globals.h"
#include "game/plane.h"
#include "game/player_ship.h"
#include "game/submarine.h"

namespace {

// How far right a copy of the enemy is shifted before the test.
constexpr float kSubmarineShift = 40;
constexpr float kPlaneShift = 10;

void score_hit() {
  level_score += 1;
  total_score += 1;
}

}  // namespace

// A submarine is sunk by at most one charge, the lowest-numbered slot that
// touches it; a charge sinks at most one submarine, the lowest-indexed one it
// touches, since the hit frees its slot.
void check_charge_hits() {
  for (Submarine& submarine : submarines) {
    Sprite target = submarine.get_sprite();
    target.x += kSubmarineShift;
    for (DepthCharge& charge : player_ship.charges) {
      const Sprite shot = charge.get_sprite();
      if (charge.live && submarine.state == 1 && sprites_collide(&target, &shot)) {
        score_hit();
        submarine.sink_step();
        charge.remove();
        play_sound(sound_bank.exp1, 0);
      }
    }
  }
}

// One shell brings a plane down; shells pass through wrecks and idle records.
void check_shell_hits() {
  for (Plane& plane : planes) {
    Sprite target = plane.get_sprite();
    target.x += kPlaneShift;
    for (TurretShell& shell : player_ship.shells) {
      const Sprite shot = shell.get_sprite();
      if (shell.live && plane.state == 1 && sprites_collide(&target, &shot)) {
        score_hit();
        plane.fall_step();
        shell.remove();
        play_sound(sound_bank.exp1, 0);
      }
    }
  }
}

// Only a falling wreck strikes the destroyer. The wreck is gone at once (its
// point was scored when it was shot down), so one wreck raises the damage by
// one step; the update right after each step draws the damaged hull and, as
// it also moves the live shells and charges, gives them an extra step.
void check_ship_hits() {
  for (Plane& plane : planes) {
    const Sprite ship = player_ship.get_sprite();
    const Sprite wreck = plane.get_sprite();
    if (!sprites_collide(&wreck, &ship)) continue;
    if (player_ship.damage == 0 && plane.state == 2) {
      plane.state = 0;
      player_ship.damage = 1;
      player_ship.update();
      play_sound(sound_bank.exp2, 0);
    }
    if (player_ship.damage == 1 && plane.state == 2) {
      player_ship.damage = 2;
      plane.state = 0;
      player_ship.update();
      play_sound(sound_bank.exp2, 0);
    }
  }
}
