// Shells and charges: the velocities and start points the rounded pi and the
// truncations give, the extra update on launch, the bounds, and flight times.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/display/display.h"
#include "game/player_ship.h"
#include "game/projectiles.h"
#include "game_fixture.h"

namespace tm_test {
namespace {

using ProjectileTest = GameTest;

struct ShellRow {
  const char* name;
  int angle;
  int xv, yv;              // pixels per frame
  int offset_x, offset_y;  // start point less the turret pivot (x + 75, y)
};

const ShellRow kShellRows[] = {
    {"a0", 0, -5, 0, -15, -4},     {"a5", 5, -5, 0, -15, -6},     {"a10", 10, -5, -1, -15, -7},
    {"a45", 45, -4, -4, -12, -13}, {"a60", 60, -3, -5, -10, -15}, {"a90", 90, 0, -5, -4, -16},
    {"a120", 120, 2, -5, 2, -15},  {"a135", 135, 4, -4, 5, -13},  {"a170", 170, 5, -1, 8, -7},
    {"a175", 175, 5, 0, 8, -6},    {"a180", 180, 6, 0, 9, -4},
};

class ShellLaunch : public ProjectileTest, public ::testing::WithParamInterface<ShellRow> {};

TEST_P(ShellLaunch, StartsAlongTheBarrelAndHasMovedOnce) {
  const ShellRow& row = GetParam();
  for (int x : {0, 320, 494}) {
    TurretShell shell;
    shell.launch(x, 191, row.angle);
    EXPECT_EQ(shell.live, 1);
    EXPECT_EQ(shell.angle, row.angle);
    EXPECT_EQ(shell.sprite.xv, static_cast<float>(row.xv)) << x;
    EXPECT_EQ(shell.sprite.yv, static_cast<float>(row.yv)) << x;
    // The launch ends with one update: the shell is one step past its start.
    EXPECT_EQ(shell.sprite.x, static_cast<float>(x + 75 + row.offset_x + row.xv)) << x;
    EXPECT_EQ(shell.sprite.y, static_cast<float>(191 + row.offset_y + row.yv)) << x;
    EXPECT_EQ(shell.sprite.width, 4);
    EXPECT_EQ(shell.sprite.height, 4);
  }
}

INSTANTIATE_TEST_SUITE_P(Angles, ShellLaunch, ::testing::ValuesIn(kShellRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The turret's sines and cosines are truncated to whole pixels, so any C
// library (glibc on Linux, MinGW's on Windows) within two units in the last
// place of the true value gives the same pixels, as long as no product the
// game truncates lies that close to a whole number. The closest is the sine
// at 90 degrees, about 8 units from -1 with the rounded pi. The only whole
// products are those at 180 degrees (cos 0 = 1, sin 0 = 0), exact everywhere.
TEST(TurretTrigonometry, NoTruncatedProductSitsOnAWholeNumber) {
  // Two units in the last place at 1.
  const double kMargin = 2 * std::numeric_limits<double>::epsilon();
  for (int angle = 0; angle <= 180; angle += 5) {
    const double theta = turret_radians(angle);
    for (const double factor : {6.0, 12.0, 24.0}) {
      for (const double product : {std::cos(theta) * factor, std::sin(theta) * factor}) {
        const double distance = std::fabs(product - std::round(product));
        if (angle == 180) {
          EXPECT_EQ(distance, 0.0) << angle << " degrees, x" << factor;
        } else {
          EXPECT_GT(distance, kMargin * factor)
              << angle << " degrees, x" << factor << ": " << product;
        }
      }
    }
  }
}

TEST_F(ProjectileTest, LaunchedShellIsDrawnAtItsFirstStep) {
  TurretShell shell;
  shell.launch(320, 191, 90);  // starts at (391, 175), drawn at (391, 170)
  EXPECT_EQ(back_pixel(391, 170), picture_pixel(kBullet, 0));
  EXPECT_EQ(back_pixel(394, 173), picture_pixel(kBullet, 0));
  EXPECT_EQ(back_pixel(391, 175 + 3), 0);
}

TEST_F(ProjectileTest, ShellFiredStraightUpLives36Updates) {
  TurretShell shell;
  shell.launch(320, 191, 90);
  int updates = 1;  // the launch's own
  while (shell.live) {
    shell.update();
    ++updates;
    ASSERT_LT(updates, 1000);
  }
  EXPECT_EQ(updates, 36);
  EXPECT_EQ(shell.sprite.y, -5.0f);
}

TEST_F(ProjectileTest, ShellLivesInsideItsBoundsAndIsDrawnOnThem) {
  struct Row {
    const char* name;
    int x, y;  // where the update moves it
    bool lives;
  };
  const Row rows[] = {
      {"right_edge", 640, 100, true},  {"past_right", 641, 100, false},
      {"left_edge", -3, 100, true},    {"past_left", -4, 100, false},
      {"top_edge", 100, -3, true},     {"past_top", 100, -4, false},
      {"bottom_edge", 100, 480, true}, {"past_bottom", 100, 481, false},
  };
  for (const Row& row : rows) {
    TurretShell shell;
    shell.launch(100, 191, 90);
    set_sprite_velocity(&shell.sprite, 1, 1);
    set_sprite_position(&shell.sprite, row.x - 1, row.y - 1);
    clear_back_surface();
    shell.update();
    EXPECT_EQ(shell.live, row.lives ? 1 : 0) << row.name;
    if (row.lives && row.x < 640 && row.y < 480 && row.x >= 0 && row.y >= 0) {
      EXPECT_EQ(back_pixel(row.x, row.y), picture_pixel(kBullet, 0)) << row.name;
    }
    if (!row.lives) {
      EXPECT_EQ(shell.sprite.frames, nullptr) << row.name;
    }
  }
}

TEST_F(ProjectileTest, ChargeDropsUnderTheHullAndSinksTwoRowsAFrame) {
  DepthCharge charge;
  charge.launch(320, 191, 135);
  EXPECT_EQ(charge.live, 1);
  EXPECT_EQ(charge.angle, 135);
  EXPECT_EQ(charge.sprite.xv, 0.0f);
  EXPECT_EQ(charge.sprite.yv, 2.0f);
  EXPECT_EQ(charge.sprite.x, 363.0f);
  EXPECT_EQ(charge.sprite.y, 234.0f);  // row 232, one step on
  EXPECT_EQ(back_pixel(363, 234), picture_pixel(kCharge, 0));
  EXPECT_EQ(back_pixel(367, 240), picture_pixel(kCharge, 0));
}

TEST_F(ProjectileTest, ChargeLives124UpdatesAndIsLastDrawnAtRow478) {
  DepthCharge charge;
  charge.launch(320, 191, 45);
  int updates = 1;
  float last_drawn = charge.sprite.y;
  while (charge.live) {
    clear_back_surface();
    charge.update();
    ++updates;
    if (charge.live) {
      last_drawn = charge.sprite.y;
      EXPECT_EQ(back_pixel(363, static_cast<int>(last_drawn)), picture_pixel(kCharge, 0));
    }
    ASSERT_LT(updates, 1000);
  }
  EXPECT_EQ(updates, 124);
  EXPECT_EQ(last_drawn, 478.0f);
  EXPECT_EQ(charge.sprite.y, 480.0f);
}

TEST_F(ProjectileTest, ChargeKeepsItsColumnWhileTheDestroyerSails) {
  ASSERT_TRUE(player_ship.drop_charge());
  for (int i = 0; i < 5; ++i) {
    player_ship.move_right();
    player_ship.update();
  }
  EXPECT_EQ(player_ship.charges[0].sprite.x, 363.0f);
  EXPECT_EQ(player_ship.charges[0].sprite.y, 234.0f + 5 * 2);
}

TEST_F(ProjectileTest, RemoveFreesTheSlotAndDropsTheFrames) {
  TurretShell shell;
  shell.launch(320, 191, 45);
  DepthCharge charge;
  charge.launch(320, 191, 45);
  shell.remove();
  charge.remove();
  EXPECT_EQ(shell.live, 0);
  EXPECT_EQ(charge.live, 0);
  EXPECT_EQ(shell.sprite.frames, nullptr);
  EXPECT_EQ(charge.sprite.frames, nullptr);
}

TEST_F(ProjectileTest, GetSpriteIsACopy) {
  TurretShell shell;
  shell.launch(320, 191, 45);
  Sprite copy = shell.get_sprite();
  copy.x += 100;
  EXPECT_NE(shell.sprite.x, copy.x);
  EXPECT_EQ(shell.get_sprite().y, shell.sprite.y);
}

}  // namespace
}  // namespace tm_test
