// The destroyer: where the barrel points, the clamps on sailing and aiming,
// the barrel drawn in byte units and presented at once, the damaged hull,
// and the keyboard with its cool-downs and the keys they block.
#include <gtest/gtest.h>

#include <string>

#include "engine/display/display.h"
#include "engine/input/keyboard.h"
#include "game/player_ship.h"
#include "game/system.h"
#include "game_fixture.h"

namespace tm_test {
namespace {

using PlayerShipTest = GameTest;

// Puts the turret at `angle` through one aiming step, as the game does.
void aim_at(PlayerShip& ship, int angle) {
  // Writing turret_angle alone leaves the barrel end points as they were, so the last 5 degrees go
  // through a real step, which recomputes them. Angles below 180 are reached from above, 0 by way
  // of 5; 180 is reached from 175, because it is the upper clamp.
  if (angle < 180) {
    ship.turret_angle = angle + 5;
    ship.aim_left();
  } else {
    ship.turret_angle = angle - 5;
    ship.aim_right();
  }
}

// The tips are not symmetric because the truncation acts on the finished coordinate. With the base
// at 790 and 24 * cos 45 = 16.97, the left side gives 773.03, cut to 773 (-17), while 135 degrees
// gives 806.97, cut to 806 (+16).
struct BarrelRow {
  const char* name;
  int angle;
  int tip_dx, tip_dy;  // tip relative to the base, dx in byte units
};

// The rounded pi and the truncation toward zero set these tips.
const BarrelRow kBarrelRows[] = {
    {"left", 0, -24, 0},   {"five", 5, -24, -2},  {"forty_five", 45, -17, -9},
    {"up", 90, -1, -12},   {"back", 135, 16, -9}, {"one_seventy_five", 175, 23, -2},
    {"right", 180, 24, 0},
};

class BarrelTip : public PlayerShipTest, public ::testing::WithParamInterface<BarrelRow> {};

TEST_P(BarrelTip, LiesWhereTheTruncatedTurretPoints) {
  const BarrelRow& row = GetParam();
  PlayerShip ship;
  // Both ends of the sailing range and the starting column, so the truncation is checked at small
  // and large coordinates alike.
  for (int x : {0, 320, 494}) {
    ship.x = x;
    aim_at(ship, row.angle);
    // The pivot is 75 pixels right of the hull's left edge and a pixel takes two bytes: x = 320
    // gives (320 + 75) * 2 = 790.
    EXPECT_EQ(ship.barrel_x0, 2 * x + 150) << "x " << x;
    EXPECT_EQ(ship.barrel_y0, 190);
    EXPECT_EQ(ship.barrel_x1 - ship.barrel_x0, row.tip_dx) << "x " << x;
    EXPECT_EQ(ship.barrel_y1 - ship.barrel_y0, row.tip_dy) << "x " << x;
  }
}

INSTANTIATE_TEST_SUITE_P(Angles, BarrelTip, ::testing::ValuesIn(kBarrelRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerShipTest, NewDestroyerSitsAt320WithItsTurretAt45) {
  PlayerShip ship;
  EXPECT_EQ(ship.x, 320);
  EXPECT_EQ(ship.y, 191);
  EXPECT_EQ(ship.turret_angle, 45);
  EXPECT_EQ(ship.damage, 0);
  // The constructor must place the barrel itself, since no aiming step has run yet. The tip
  // matches the forty_five row above: 790 - 17 and 190 - 9.
  EXPECT_EQ(ship.barrel_x0, 790);
  EXPECT_EQ(ship.barrel_y0, 190);
  EXPECT_EQ(ship.barrel_x1, 773);
  EXPECT_EQ(ship.barrel_y1, 181);
  for (const TurretShell& s : ship.shells) EXPECT_EQ(s.live, 0);
  for (const DepthCharge& c : ship.charges) EXPECT_EQ(c.live, 0);
}

struct StepRow {
  const char* name;
  // A pointer to member lets one test body drive all four step methods.
  void (PlayerShip::*step)();
  int x, angle;                    // before
  int expected_x, expected_angle;  // after
};

// Sailing and aiming both go in steps of 5, clamped to 0..494 and 0..180. A step that would
// overshoot lands on the limit: 492 + 5 = 497 becomes 494, while 489 reaches it exactly.
const StepRow kStepRows[] = {
    {"sail_left", &PlayerShip::move_left, 100, 45, 95, 45},
    {"sail_left_to_the_edge", &PlayerShip::move_left, 3, 45, 0, 45},
    {"sail_left_at_the_edge", &PlayerShip::move_left, 0, 45, 0, 45},
    {"sail_right", &PlayerShip::move_right, 100, 45, 105, 45},
    {"sail_right_to_the_edge", &PlayerShip::move_right, 492, 45, 494, 45},
    {"sail_right_from_489", &PlayerShip::move_right, 489, 45, 494, 45},
    {"sail_right_at_the_edge", &PlayerShip::move_right, 494, 45, 494, 45},
    {"aim_left", &PlayerShip::aim_left, 100, 45, 100, 40},
    {"aim_left_to_level", &PlayerShip::aim_left, 100, 5, 100, 0},
    {"aim_left_at_level", &PlayerShip::aim_left, 100, 0, 100, 0},
    {"aim_right", &PlayerShip::aim_right, 100, 45, 100, 50},
    {"aim_right_to_level", &PlayerShip::aim_right, 100, 175, 100, 180},
    {"aim_right_at_level", &PlayerShip::aim_right, 100, 180, 100, 180},
};

class OneStep : public PlayerShipTest, public ::testing::WithParamInterface<StepRow> {};

TEST_P(OneStep, MovesAndClampsAndReplacesTheBarrel) {
  const StepRow& row = GetParam();
  // The fields are set by hand, so the barrel still belongs to the old place. Even a step that a
  // clamp stops, such as sailing left at x = 0, must recompute it from the new values.
  player_ship.x = row.x;
  player_ship.turret_angle = row.angle;
  (player_ship.*row.step)();
  EXPECT_EQ(player_ship.x, row.expected_x);
  EXPECT_EQ(player_ship.turret_angle, row.expected_angle);
  EXPECT_EQ(player_ship.barrel_x0, 2 * row.expected_x + 150);
  PlayerShip reference;  // a barrel placed from scratch at the same place
  reference.x = row.expected_x;
  aim_at(reference, row.expected_angle);
  EXPECT_EQ(player_ship.barrel_x1, reference.barrel_x1);
  EXPECT_EQ(player_ship.barrel_y1, reference.barrel_y1);
  // Sailing also has to carry the sprite along. The aiming rows skip this check because x was
  // written directly, without moving the sprite.
  if (row.step == &PlayerShip::move_left || row.step == &PlayerShip::move_right) {
    EXPECT_EQ(player_ship.sprite.x, static_cast<float>(row.expected_x));
    EXPECT_EQ(player_ship.sprite.y, 191.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Steps, OneStep, ::testing::ValuesIn(kStepRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerShipTest, BarrelIsThreeBytesWideAndPresentedAtOnce) {
  player_ship.turret_angle = 95;
  player_ship.aim_left();  // 90: from (790, 190) up to (789, 178)
  player_ship.draw_barrel();
  // The base spans one byte to either side of 790, and the tip on row 178 does the same around
  // 789. The zero checks below pin the width by testing the bytes just outside.
  for (int bx : {789, 790, 791}) {
    EXPECT_EQ(back_byte(bx, 190), 1) << bx;
    EXPECT_EQ(visible_byte(bx, 190), 1) << bx;  // presented part-way through the frame
  }
  for (int bx : {788, 789, 790}) EXPECT_EQ(back_byte(bx, 178), 1) << bx;
  EXPECT_EQ(back_byte(788, 190), 0);
  EXPECT_EQ(back_byte(792, 190), 0);
  EXPECT_EQ(back_byte(790, 177), 0);
}

TEST_F(PlayerShipTest, LevelBarrelGetsAFourthLineOneRowHigher) {
  struct Row {
    int angle;
    bool fourth_line;
  };
  for (Row row : {Row{0, true}, Row{5, false}, Row{175, false}, Row{180, true}}) {
    // Wipes the previous row's barrel, whose bytes would otherwise satisfy or spoil the checks on
    // row 189.
    clear_back_surface();
    aim_at(player_ship, row.angle);
    player_ship.draw_barrel();
    const int mid = (player_ship.barrel_x0 + player_ship.barrel_x1) / 2;
    // The level line runs along row 190; a barrel at 5 or 175 degrees climbs
    // only two rows over 24 units, leaving its base end of row 189 clear.
    EXPECT_EQ(back_byte(player_ship.barrel_x0, 189), row.fourth_line ? 1 : 0) << row.angle;
    // Middle and tip are checked for level barrels alone: a barrel at 5 degrees rises from row 190
    // to 188 and so crosses row 189 somewhere along its length.
    if (row.fourth_line) {
      EXPECT_EQ(back_byte(mid, 189), 1) << row.angle;
      EXPECT_EQ(back_byte(player_ship.barrel_x1, 189), 1) << row.angle;
    }
  }
}

TEST_F(PlayerShipTest, IntactHullCyclesItsThreeFrames) {
  std::vector<int> shown;
  for (int i = 0; i < 4; ++i) {
    player_ship.update();
    shown.push_back(player_ship.sprite.current_frame);
  }
  // Frame 0 is current after loading and each update advances by one, wrapping from 2 to 0. The
  // pixel check below shows that the frame drawn is the one current_frame names after the update.
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 0, 1}));
  EXPECT_EQ(back_pixel(320 + 10, 191 + 30), picture_pixel(kBoat1, 1));
}

TEST_F(PlayerShipTest, DamagedHullShowsAStillFrameOneOfItsPicture) {
  struct Row {
    int damage;
    Picture picture;
  };
  // Both rows run on the same ship, so the second pass goes from damage 1 to damage 2 without a
  // reload in between.
  for (Row row : {Row{1, kBoat2}, Row{2, kBoat3}}) {
    player_ship.update();  // the intact hull on some frame
    player_ship.damage = row.damage;
    player_ship.update();
    // Taken after the update that notices the new damage, since that is the one that swaps the
    // frames.
    const auto frames = player_ship.sprite.frames;
    // Three updates would take an intact hull through its whole cycle, so staying on frame 1
    // throughout shows the animation has stopped.
    for (int i = 0; i < 3; ++i) {
      clear_back_surface();
      player_ship.update();
      EXPECT_EQ(player_ship.sprite.current_frame, 1);
      EXPECT_EQ(back_pixel(320 + 10, 191 + 30), picture_pixel(row.picture, 1)) << row.damage;
      EXPECT_EQ(back_pixel(320 + 145, 191 + 41), picture_pixel(row.picture, 1)) << row.damage;
      EXPECT_EQ(player_ship.sprite.x, 320.0f);
    }
    // Built once when the damage changed, not on every update.
    EXPECT_EQ(player_ship.sprite.frames, frames);
  }
  // Loading clears the damage and brings back the intact picture, starting its cycle again: the
  // next update shows frame 1.
  player_ship.load();
  EXPECT_EQ(player_ship.damage, 0);
  player_ship.update();
  EXPECT_EQ(back_pixel(330, 221), picture_pixel(kBoat1, 1));
}

TEST_F(PlayerShipTest, UpdateMovesEveryLiveShotOnceSlotsInOrder) {
  player_ship.turret_angle = 95;
  player_ship.aim_left();
  ASSERT_TRUE(player_ship.fire_shell());
  ASSERT_TRUE(player_ship.drop_charge());
  ASSERT_TRUE(player_ship.drop_charge());
  // Read after the launches, because a launch already includes one update of its own. The
  // differences below therefore measure exactly one more step: 5 rows up for a shell fired at 90
  // degrees, 2 rows down for a charge.
  const float shell_y = player_ship.shells[0].sprite.y;
  const float charge_y = player_ship.charges[1].sprite.y;
  player_ship.update();
  EXPECT_EQ(player_ship.shells[0].sprite.y, shell_y - 5);
  EXPECT_EQ(player_ship.charges[1].sprite.y, charge_y + 2);
  EXPECT_EQ(player_ship.shells[1].live, 0);
  EXPECT_EQ(player_ship.charges[2].live, 0);
}

TEST_F(PlayerShipTest, FiringTakesTheFirstFreeSlot) {
  EXPECT_TRUE(player_ship.fire_shell());
  EXPECT_TRUE(player_ship.fire_shell());
  EXPECT_FALSE(player_ship.fire_shell());
  // Freeing slot 0 while slot 1 is still in flight shows that the search starts from the front.
  // The charges repeat this with the middle slot, between two live ones.
  player_ship.shells[0].remove();
  EXPECT_TRUE(player_ship.fire_shell());
  EXPECT_EQ(player_ship.shells[0].live, 1);

  for (int k = 0; k < 3; ++k) EXPECT_TRUE(player_ship.drop_charge()) << k;
  EXPECT_FALSE(player_ship.drop_charge());
  player_ship.charges[1].remove();
  EXPECT_TRUE(player_ship.drop_charge());
  EXPECT_EQ(player_ship.charges[1].live, 1);
}

// ---- Keyboard ------------------------------------------------------------------

int live_shells() {
  // live is 0 or 1, so the sum is the number of shells in flight.
  return player_ship.shells[0].live + player_ship.shells[1].live;
}
int live_charges() {
  return player_ship.charges[0].live + player_ship.charges[1].live + player_ship.charges[2].live;
}

TEST_F(PlayerShipTest, KeysSailAndAim) {
  struct Row {
    const char* name;
    uint8_t key;
    int expected_x, expected_angle;
  };
  for (Row row : {Row{"z", DIK_Z, 315, 45}, Row{"x", DIK_X, 325, 45},
                  Row{"left", DIK_LEFT, 320, 40}, Row{"right", DIK_RIGHT, 320, 50}}) {
    player_ship.x = 320;
    player_ship.turret_angle = 45;
    hold_keys({row.key});
    handle_player_input();
    EXPECT_EQ(player_ship.x, row.expected_x) << row.name;
    EXPECT_EQ(player_ship.turret_angle, row.expected_angle) << row.name;
  }
  // The two steps cancel, 320 - 5 + 5, only away from the edges. At x = 0 the left step would be
  // clamped and the right one would still move the ship to 5.
  hold_keys({DIK_Z, DIK_X});  // both: left, then right again
  handle_player_input();
  EXPECT_EQ(player_ship.x, 320);
}

TEST_F(PlayerShipTest, FireKeyLaunchesAShellWithItsSound) {
  hold_keys({DIK_UP});
  handle_player_input();
  EXPECT_EQ(player_ship.shells[0].live, 1);
  // The keyboard read advances the clock before the shot is stamped, and nothing advances it
  // afterwards, so the two are equal.
  EXPECT_EQ(last_shell_time, get_clock());
  EXPECT_EQ(sounds(), (std::vector<std::pair<int, int>>{{7, 0}}));
}

TEST_F(PlayerShipTest, FireKeyWaits400msBetweenShells) {
  hold_keys({DIK_UP});
  handle_player_input();
  const uint32_t fired_at = get_clock();
  ASSERT_EQ(live_shells(), 1);
  // Each read of the keyboard costs 1 ms of virtual clock: read until just
  // before 400 ms have passed.
  while (get_clock() + 1 - fired_at < 400) {
    handle_player_input();
    EXPECT_EQ(live_shells(), 1) << get_clock() - fired_at;
  }
  // Holding the key during the wait must not renew the stamp, or a held key would never fire
  // again. The loop stops at 399 ms, so the next read is the first to fire.
  EXPECT_EQ(last_shell_time, fired_at);
  handle_player_input();  // the read that makes it 400
  EXPECT_EQ(get_clock() - fired_at, 400u);
  EXPECT_EQ(live_shells(), 2);
}

TEST_F(PlayerShipTest, CoolDownReturnsEarlyAndBlocksTheKeysAfterIt) {
  struct Row {
    const char* name;
    uint8_t cooling_key;
    uint8_t other_key;
    bool other_blocked;
  };
  // The rows pin the order in which the keys are handled: aiming, fire, drop, then sailing. A key
  // still cooling down ends the handling there, so it blocks what comes later and leaves what came
  // earlier. Reordering the handler changes these results.
  const Row rows[] = {
      {"fire_blocks_drop", DIK_UP, DIK_DOWN, true},
      {"fire_blocks_z", DIK_UP, DIK_Z, true},
      {"fire_blocks_x", DIK_UP, DIK_X, true},
      {"fire_leaves_aiming", DIK_UP, DIK_LEFT, false},
      {"drop_blocks_z", DIK_DOWN, DIK_Z, true},
      {"drop_blocks_x", DIK_DOWN, DIK_X, true},
      {"drop_leaves_fire", DIK_DOWN, DIK_UP, false},
      {"drop_leaves_aiming", DIK_DOWN, DIK_RIGHT, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (TurretShell& s : player_ship.shells) s.remove();
    for (DepthCharge& c : player_ship.charges) c.remove();
    player_ship.x = 320;
    player_ship.turret_angle = 45;
    // Moves the clock on so that a last_charge_time of 0 lies at least 1000 ms in the past.
    Sleep(1000);
    // The cooling key's cool-down has just begun; the other key's has run out.
    if (row.cooling_key == DIK_UP) {
      last_shell_time = get_clock();
      last_charge_time = 0;
    } else {
      last_charge_time = get_clock();
      last_shell_time = get_clock() - 1000;
    }
    hold_keys({row.cooling_key, row.other_key});
    handle_player_input();
    // One flag serves every row because the cooling key does nothing itself; any change must come
    // from the other key.
    const bool moved = player_ship.x != 320 || player_ship.turret_angle != 45 ||
                       live_charges() != 0 || live_shells() != 0;
    EXPECT_EQ(moved, !row.other_blocked);
  }
}

TEST_F(PlayerShipTest, FireKeyWithBothShellsOutRestartsTheCoolDownSilently) {
  ASSERT_TRUE(player_ship.fire_shell());
  ASSERT_TRUE(player_ship.fire_shell());
  // Discards whatever has been logged so far, so that the check below sees the key press alone.
  sounds();
  hold_keys({DIK_UP});
  handle_player_input();
  EXPECT_TRUE(sounds().empty());
  // The stamp is renewed even though no slot was free, so a slot freed just afterwards still has
  // to wait out the 400 ms.
  EXPECT_EQ(last_shell_time, get_clock());
}

TEST_F(PlayerShipTest, FireAndDropTogetherLaunchBothWithTwoSounds) {
  hold_keys({DIK_UP, DIK_DOWN});
  handle_player_input();
  EXPECT_EQ(live_shells(), 1);
  EXPECT_EQ(live_charges(), 1);
  // A successful shot does not end the handling as a cool-down does, so the drop key is still
  // reached. Both launches play the same sound, hence the repeated pair.
  EXPECT_EQ(sounds(), (std::vector<std::pair<int, int>>{{7, 0}, {7, 0}}));
}

TEST_F(PlayerShipTest, CoolDownIsMeasuredInUnsignedMilliseconds) {
  // A last shot "in the future" (the clock wrapped) is a huge unsigned gap.
  last_shell_time = get_clock() + 1000;
  hold_keys({DIK_UP});
  handle_player_input();
  // The read adds 1 ms, so the gap is 1 - 1000 = -999, which as an unsigned 32-bit number is
  // 4294966297 and well past 400. A signed comparison would hold the shot back.
  EXPECT_EQ(live_shells(), 1);
}

}  // namespace
}  // namespace tm_test
