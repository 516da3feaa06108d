// The collision passes: the boxes with their shifts, which record and which
// slot wins, scoring, the explosion sounds, and the two damage steps.
#include <gtest/gtest.h>

#include <string>

#include "engine/display/display.h"
#include "game/collisions.h"
#include "game/globals.h"
#include "game/plane.h"
#include "game/player_ship.h"
#include "game/submarine.h"
#include "game_fixture.h"

namespace tm_test {
namespace {

using CollisionTest = GameTest;
using Sounds = std::vector<std::pair<int, int>>;
// Ids as the fixture's SoundBank numbers them. The first is expected when a shot hits, the second
// when a wreck strikes the destroyer.
constexpr int kExp1 = 6, kExp2 = 11;

// spawn gives the sprite its frames and sets state 1, but also draws a random place, so the
// position has to be set after it.
Submarine& submarine_at(int index, int x, int y) {
  Submarine& s = submarines[index];
  s.spawn();
  set_sprite_position(&s.sprite, x, y);
  return s;
}

// A falling plane has to go through fall_step to get its wreck sprite. That first call turns the
// plane into a wreck without moving it, so the position set before still holds. State 4 is forced
// on a plane that has only begun to fall, and state 0 leaves a spawned sprite in an idle record.
Plane& plane_at(int index, int x, int y, int state = 1) {
  Plane& p = planes[index];
  p.spawn();
  set_sprite_position(&p.sprite, x, y);
  if (state == 2) p.fall_step();
  if (state == 4) {
    p.fall_step();
    p.state = 4;
  }
  p.state = state;
  return p;
}

// launch makes the slot live and builds the sprite. Its arguments don't matter here, as the
// position is replaced at once; shell_at works the same way.
DepthCharge& charge_at(int slot, int x, int y) {
  DepthCharge& c = player_ship.charges[slot];
  c.launch(0, 0, 45);
  set_sprite_position(&c.sprite, x, y);
  return c;
}

TurretShell& shell_at(int slot, int x, int y) {
  TurretShell& s = player_ship.shells[slot];
  s.launch(0, 191, 90);
  set_sprite_position(&s.sprite, x, y);
  return s;
}

// Both bounds of each box are strict, so the rows come in pairs one pixel apart: the offset on the
// edge misses and the next one inward hits.
struct BoxRow {
  const char* name;
  int dx, dy;  // projectile (or wreck) less the target
  bool hit;
};

// What a player's shot hits: a depth charge a submarine, a turret shell a
// plane. Each box is the target's, shifted; a hit sinks or downs the target,
// spends the shot, scores one and starts the first explosion.
enum class Shot { charge, shell };

struct ShotBoxRow {
  Shot shot;
  BoxRow box;
};

// Charges: sx + 36 < cx < sx + 168 and sy - 6 < cy < sy + 24.
// Shells: px + 6 < hx < px + 72 and py - 4 < hy < py + 34.
const ShotBoxRow kShotBoxRows[] = {
    {Shot::charge, {"left_edge_misses", 36, 10, false}},
    {Shot::charge, {"left_inside", 37, 10, true}},
    {Shot::charge, {"right_inside", 167, 10, true}},
    {Shot::charge, {"right_edge_misses", 168, 10, false}},
    {Shot::charge, {"top_edge_misses", 100, -6, false}},
    {Shot::charge, {"top_inside", 100, -5, true}},
    {Shot::charge, {"bottom_inside", 100, 23, true}},
    {Shot::charge, {"bottom_edge_misses", 100, 24, false}},
    {Shot::charge, {"left_part_of_the_hull_misses", 10, 10, false}},
    {Shot::shell, {"left_edge_misses", 6, 10, false}},
    {Shot::shell, {"left_inside", 7, 10, true}},
    {Shot::shell, {"right_inside", 71, 10, true}},
    {Shot::shell, {"right_edge_misses", 72, 10, false}},
    {Shot::shell, {"top_edge_misses", 30, -4, false}},
    {Shot::shell, {"top_inside", 30, -3, true}},
    {Shot::shell, {"bottom_inside", 30, 33, true}},
    {Shot::shell, {"bottom_edge_misses", 30, 34, false}},
};

class ShotBox : public CollisionTest, public ::testing::WithParamInterface<ShotBoxRow> {};

// Places one target and one shot at the row's offset, runs the matching pass once and compares
// states, score and sounds. The row left_inside for a charge puts it at x 137 against a submarine
// at 100, just past 100 + 36.
TEST_P(ShotBox, HitsTheTargetOnlyInsideTheShiftedBox) {
  const BoxRow& row = GetParam().box;
  const bool charge = GetParam().shot == Shot::charge;
  // A submarine at (100, 350) and a charge in slot 1, or a plane at (200, 80)
  // and a shell in slot 1.
  const int tx = charge ? 100 : 200, ty = charge ? 350 : 80;
  // Only the chosen branch of the conditional runs, so just one kind of target is spawned. The
  // references point into the global arrays, so they show what the pass changes later.
  Sprite& target = charge ? submarine_at(4, tx, ty).sprite : plane_at(9, tx, ty).sprite;
  const int& target_state = charge ? submarines[4].state : planes[9].state;
  const int& shot_live = charge ? charge_at(1, tx + row.dx, ty + row.dy).live
                                : shell_at(1, tx + row.dx, ty + row.dy).live;
  // Empties the play log, so that the comparison below sees only what the collision pass plays.
  sounds();
  if (charge) {
    check_charge_hits();
  } else {
    check_shell_hits();
  }
  EXPECT_EQ(target_state, row.hit ? 2 : 1);
  EXPECT_EQ(shot_live, row.hit ? 0 : 1);
  EXPECT_EQ(level_score, row.hit ? 1 : 0);
  EXPECT_EQ(total_score, row.hit ? 1 : 0);
  EXPECT_EQ(sounds(), (row.hit ? Sounds{{kExp1, 0}} : Sounds{}));
  if (charge && row.hit) {
    EXPECT_EQ(target.x, 100.0f);  // the wreck starts where it was hit, unshifted
    EXPECT_EQ(target.y, 350.0f);
  }
}

// The prefix is needed because charge and shell rows share names such as left_edge_misses, and
// test names within a suite must be unique.
INSTANTIATE_TEST_SUITE_P(Edges, ShotBox, ::testing::ValuesIn(kShotBoxRows), [](const auto& info) {
  return std::string(info.param.shot == Shot::charge ? "charge_" : "shell_") + info.param.box.name;
});

// dx - 62 < px < dx + 110 and dy - 34 < py < dy + 32, for a falling wreck.
const BoxRow kWreckRows[] = {
    {"left_edge_misses", -62, 0, false},  {"left_inside", -61, 0, true},
    {"right_inside", 109, 0, true},       {"right_edge_misses", 110, 0, false},
    {"above_edge_misses", 0, -34, false}, {"above_inside", 0, -33, true},
    {"below_inside", 0, 31, true},        {"below_edge_misses", 0, 32, false},
};

class WreckBox : public CollisionTest, public ::testing::WithParamInterface<BoxRow> {};

// Offsets are counted from the destroyer at (205, 191). The row left_inside puts the wreck at x
// 144, one past the edge at 205 - 62 = 143. A wreck that strikes goes straight to state 0, so it
// can't do damage twice.
TEST_P(WreckBox, DamagesTheDestroyerOnlyInsideItsBox) {
  const BoxRow& row = GetParam();
  player_ship.x = 200;
  player_ship.move_right();  // 205, and the hull sprite with it
  Plane& p = plane_at(3, 205 + row.dx, 191 + row.dy, 2);
  sounds();
  check_ship_hits();
  EXPECT_EQ(player_ship.damage, row.hit ? 1 : 0);
  EXPECT_EQ(p.state, row.hit ? 0 : 2);
  EXPECT_EQ(sounds(), (row.hit ? Sounds{{kExp2, 0}} : Sounds{}));
  EXPECT_EQ(level_score, 0);  // its point was scored when it was shot down
}

INSTANTIATE_TEST_SUITE_P(Edges, WreckBox, ::testing::ValuesIn(kWreckRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The charge lies at offset (100, 10) from one submarine and (90, 10) from the other, inside both
// boxes. The higher index is placed first to show that the index decides, not the order of
// spawning.
TEST_F(CollisionTest, ChargeTouchingTwoSubmarinesSinksTheLowerIndexed) {
  Submarine& high = submarine_at(7, 110, 350);
  Submarine& low = submarine_at(3, 100, 350);
  DepthCharge& c = charge_at(0, 200, 360);
  sounds();
  check_charge_hits();
  EXPECT_EQ(low.state, 2);
  EXPECT_EQ(high.state, 1);
  EXPECT_EQ(c.live, 0);
  EXPECT_EQ(level_score, 1);
  EXPECT_EQ(sounds(), (Sounds{{kExp1, 0}}));
}

// Offsets (110, 10) and (100, 10) both hit. Once slot 1 has sunk the submarine it is a wreck, so
// the charge in slot 2 finds no target and stays live.
TEST_F(CollisionTest, TwoChargesOnOneSubmarineTheLowerSlotSinksIt) {
  Submarine& s = submarine_at(0, 100, 350);
  DepthCharge& second = charge_at(2, 210, 360);
  DepthCharge& first = charge_at(1, 200, 360);
  check_charge_hits();
  EXPECT_EQ(s.state, 2);
  EXPECT_EQ(first.live, 0);
  EXPECT_EQ(second.live, 1);
  EXPECT_EQ(level_score, 1);
  EXPECT_EQ(total_score, 1);
}

// The charge is at offset (100, 10) from both, a sure hit on a cruising submarine, so only their
// states can make it miss.
TEST_F(CollisionTest, ChargesPassThroughWrecksAndIdleSubmarines) {
  Submarine& idle = submarine_at(0, 100, 350);
  idle.state = 0;
  Submarine& wreck = submarine_at(1, 100, 350);
  wreck.sink_step();
  DepthCharge& c = charge_at(0, 200, 360);
  check_charge_hits();
  EXPECT_EQ(idle.state, 0);
  EXPECT_EQ(wreck.state, 2);
  EXPECT_EQ(c.live, 1);
  EXPECT_EQ(level_score, 0);
}

// The shells are crossed against the planes: slot 0 hits plane 5 and slot 1 hits plane 2, each at
// offset (30, 10). The total starts at 7 to show that hits add to it, while the level score counts
// from 0.
TEST_F(CollisionTest, EachShellDownsOnePlaneAndEveryHitScores) {
  Plane& a = plane_at(2, 100, 60);
  Plane& b = plane_at(5, 300, 60);
  shell_at(0, 330, 70);
  shell_at(1, 130, 70);
  total_score = 7;
  sounds();
  check_shell_hits();
  EXPECT_EQ(a.state, 2);
  EXPECT_EQ(b.state, 2);
  EXPECT_EQ(level_score, 2);
  EXPECT_EQ(total_score, 9);
  EXPECT_EQ(sounds(), (Sounds{{kExp1, 0}, {kExp1, 0}}));
}

TEST_F(CollisionTest, ShellsPassThroughWrecksAndIdlePlanes) {
  Plane& falling = plane_at(0, 100, 60, 2);
  Plane& idle = plane_at(1, 100, 60, 0);
  TurretShell& h = shell_at(0, 130, 70);
  check_shell_hits();
  EXPECT_EQ(falling.state, 2);
  EXPECT_EQ(idle.state, 0);
  EXPECT_EQ(h.live, 1);
}

// The hit itself makes the wreck, so the first fall_step here already moves it. After ten steps it
// is at (160, 110).
TEST_F(CollisionTest, DownedPlaneFallsOneRightAndTwoDownPerFrame) {
  Plane& p = plane_at(0, 150, 90);
  shell_at(0, 180, 100);
  check_shell_hits();
  ASSERT_EQ(p.state, 2);
  for (int frame = 1; frame <= 10; ++frame) {
    p.fall_step();
    EXPECT_EQ(p.sprite.x, 150.0f + frame);
    EXPECT_EQ(p.sprite.y, 90.0f + 2 * frame);
  }
}

// All four stand at the destroyer's own position, well inside the wreck box, so nothing but their
// state or kind keeps them from doing damage.
TEST_F(CollisionTest, OnlyFallingWrecksStrikeTheDestroyer) {
  plane_at(0, 320, 191, 1);
  plane_at(1, 320, 191, 4);
  plane_at(2, 320, 191, 0);
  submarine_at(0, 320, 191);
  check_ship_hits();
  EXPECT_EQ(player_ship.damage, 0);
}

// The wrecks strike at offsets (10, -11) and (-20, 9) in two separate passes, so each damage step
// can be looked at by itself.
TEST_F(CollisionTest, AWreckRaisesTheDamageOneStepAndDrawsTheDamagedHullAtOnce) {
  Plane& p = plane_at(4, 330, 180, 2);
  DepthCharge& c = charge_at(0, 100, 300);
  clear_back_surface();
  check_ship_hits();
  EXPECT_EQ(player_ship.damage, 1);
  EXPECT_EQ(p.state, 0);
  // The update that follows the hit draws and presents the damaged hull and
  // moves the live charge one extra step.
  EXPECT_EQ(back_pixel(330, 221), picture_pixel(kBoat2, 1));
  EXPECT_EQ(visible_byte(player_ship.barrel_x0, 190), 1);  // the barrel, presented
  EXPECT_EQ(c.sprite.y, 302.0f);

  Plane& second = plane_at(5, 300, 200, 2);
  // Drops the first strike's explosion, leaving one to be counted for the second.
  sounds();
  check_ship_hits();
  EXPECT_EQ(player_ship.damage, 2);
  EXPECT_EQ(second.state, 0);
  // Frame 1 is expected again, not frame 2: the second damaged hull doesn't carry on from the
  // first one's frame.
  EXPECT_EQ(back_pixel(330, 221), picture_pixel(kBoat3, 1));
  EXPECT_EQ(sounds(), (Sounds{{kExp2, 0}}));
  EXPECT_EQ(c.sprite.y, 304.0f);
}

// Offsets (10, -11) and (20, -6) both hit. The pass must go on after the first strike, taking the
// damage from 0 through 1 to 2 in one call.
TEST_F(CollisionTest, TwoWrecksInOnePassSinkTheDestroyer) {
  Plane& a = plane_at(1, 330, 180, 2);
  Plane& b = plane_at(6, 340, 185, 2);
  sounds();
  check_ship_hits();
  EXPECT_EQ(player_ship.damage, 2);
  EXPECT_EQ(a.state, 0);
  EXPECT_EQ(b.state, 0);
  EXPECT_EQ(sounds(), (Sounds{{kExp2, 0}, {kExp2, 0}}));
}

// With the destroyer at 494 its box ends at x 604. The wreck starts at 638 and only drifts further
// right, so it passes through the box's heights without ever coming within its columns.
TEST_F(CollisionTest, APlaneThatGotPastCanNeverStrike) {
  player_ship.x = 490;
  player_ship.move_right();  // 494, the furthest right
  Plane& p = plane_at(0, 638, 150);
  p.fall_step();
  ASSERT_EQ(p.state, 2);
  while (p.state == 2) {
    check_ship_hits();
    p.fall_step();
  }
  EXPECT_EQ(player_ship.damage, 0);
}

}  // namespace
}  // namespace tm_test
