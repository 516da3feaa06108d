// Submarines and planes: where spawn puts them and in which order it draws
// its random numbers, cruising and flight, and every step of a wreck down to
// its retirement.
#include <gtest/gtest.h>

#include "engine/display/display.h"
#include "game/plane.h"
#include "game/random.h"
#include "game/submarine.h"
#include "game_fixture.h"

namespace tm_test {
namespace {

using SubmarineTest = GameTest;
using PlaneTest = GameTest;

// ---- Submarines ------------------------------------------------------------------

TEST_F(SubmarineTest, SpawnDrawsTheSpeedBeforeTheDepth) {
  // The reference generator runs beside the game's from the same seed. A spawn must draw exactly
  // two numbers, or the two would be out of step from the next submarine on.
  for (uint32_t seed : {1u, 7u, 12345u, 0xFFFFFFFFu}) {
    game_srand(seed);
    ReferenceRand rand(seed);
    for (int i = 0; i < 20; ++i) {
      Submarine& s = submarines[i];
      s.spawn();
      // The separate statements fix the order of the draws. Speeds come out as 2 to 4 and tops as
      // 448 down to 448 - 149 = 299, the range checked below.
      const int speed = rand.next() % 3 + 2;
      const int top = 448 - rand.next() % 150;
      EXPECT_EQ(s.state, 1);
      EXPECT_EQ(s.sprite.x, -170.0f);
      EXPECT_EQ(s.sprite.y, static_cast<float>(top)) << seed << " " << i;
      EXPECT_EQ(s.sprite.xv, static_cast<float>(speed)) << seed << " " << i;
      EXPECT_EQ(s.sprite.yv, 0.0f);
      EXPECT_GE(s.sprite.y, 299.0f);
      EXPECT_LE(s.sprite.y, 448.0f);
      EXPECT_EQ(s.sprite.width, 170);
      EXPECT_EQ(s.sprite.height, 32);
      EXPECT_EQ(s.sprite.frame_count, 1);
    }
  }
}

// Worked out by hand from the generator's first numbers (srand(1): 41,
// 18467, 6334, 26500, 19169, 15724; srand(12345): 7584, 19164, ...): speed
// n % 3 + 2 from the first of each pair, depth 448 - n % 150 from the second.
// E.g. 41 % 3 = 2, so speed 4; 18467 = 123 * 150 + 17, so depth 431.
TEST_F(SubmarineTest, SpawnRowsWorkedByHand) {
  // These fixed numbers don't pass through ReferenceRand, so a mistake shared by both generators
  // would still show. The second pair for seed 1: 6334 % 3 = 1 gives speed 3, and 26500 % 150 =
  // 100 gives depth 348.
  struct Row {
    uint32_t seed;
    int speeds[3], depths[3];
  };
  for (const Row& row : {Row{1, {4, 3, 4}, {431, 348, 324}},  //
                         Row{12345, {2, 3, 4}, {334, 373, 443}}}) {
    game_srand(row.seed);
    for (int i = 0; i < 3; ++i) {
      submarines[i].spawn();
      EXPECT_EQ(submarines[i].sprite.xv, static_cast<float>(row.speeds[i])) << row.seed << " " << i;
      EXPECT_EQ(submarines[i].sprite.y, static_cast<float>(row.depths[i])) << row.seed << " " << i;
    }
  }
}

// The state is put back to 0 first, to show that advance itself sets it to 1. The probes are the
// picture's corners after the move: 103 + 169 = 272 and 350 + 31 = 381, with black just left of
// it.
TEST_F(SubmarineTest, AdvanceMovesDrawsAndPutsItInPlay) {
  Submarine& s = submarines[0];
  s.spawn();
  s.state = 0;
  set_sprite_position(&s.sprite, 100, 350);
  set_sprite_velocity(&s.sprite, 3, 0);
  s.advance();
  EXPECT_EQ(s.state, 1);
  EXPECT_EQ(s.sprite.x, 103.0f);
  EXPECT_EQ(s.sprite.current_frame, 0);
  EXPECT_EQ(back_pixel(103, 350), picture_pixel(kSubmarine1, 0));
  EXPECT_EQ(back_pixel(272, 381), picture_pixel(kSubmarine1, 0));
  EXPECT_EQ(back_pixel(102, 350), 0);
}

// From -170 it is 808 pixels to 638. Speeds 2 and 4 divide that exactly; speed 3 takes 270 steps
// and lands on 640, which doesn't wrap yet. So a look at get_x after each advance can't miss the
// stretch from 638 on.
TEST_F(SubmarineTest, CruisingSpeedsAllReach638BeforePassing640) {
  struct Row {
    int speed, first_x_at_or_past_638;
  };
  for (Row row : {Row{2, 638}, Row{3, 640}, Row{4, 638}}) {
    Submarine& s = submarines[0];
    s.spawn();
    set_sprite_velocity(&s.sprite, row.speed, 0);
    while (s.get_x() < 638) s.advance();
    EXPECT_EQ(s.get_x(), row.first_x_at_or_past_638) << row.speed;
  }
}

// 640 itself is still allowed. Only the next step, to 642, sends the submarine back to -170.
TEST_F(SubmarineTest, AdvanceWrapsPast640ToMinusItsWidth) {
  Submarine& s = submarines[0];
  s.spawn();
  set_sprite_position(&s.sprite, 638, 350);
  set_sprite_velocity(&s.sprite, 2, 0);
  s.advance();
  EXPECT_EQ(s.sprite.x, 640.0f);
  s.advance();
  EXPECT_EQ(s.sprite.x, -170.0f);
}

// The first sink_step only swaps the cruising sprite for the wreck, at whole coordinates. The
// fractions are there to show the truncation, and the black pixel at (250, 340), inside the
// wreck's area, that it isn't drawn yet.
TEST_F(SubmarineTest, SinkingStartsWhereItIsAndIsNotDrawnThatCall) {
  Submarine& s = submarines[0];
  s.spawn();
  s.sprite.x = 200.75f;
  s.sprite.y = 330.5f;
  s.sink_step();
  EXPECT_EQ(s.state, 2);
  EXPECT_EQ(s.sprite.x, 200.0f);  // truncated toward zero
  EXPECT_EQ(s.sprite.y, 330.0f);
  EXPECT_EQ(s.sprite.xv, 1.0f);
  EXPECT_EQ(s.sprite.yv, 2.0f);
  EXPECT_EQ(s.sprite.frame_count, 3);
  EXPECT_EQ(back_pixel(250, 340), 0);

  // Then one right and two down per step, cycling its three frames.
  for (int step = 1; step <= 4; ++step) {
    clear_back_surface();
    s.sink_step();
    EXPECT_EQ(s.sprite.x, 200.0f + step);
    EXPECT_EQ(s.sprite.y, 330.0f + 2 * step);
    const int frame = step % 3;
    EXPECT_EQ(s.sprite.current_frame, frame);
    EXPECT_EQ(back_pixel(250, 340 + 2 * step), picture_pixel(kSubmarine2, frame)) << step;
  }
}

// At two rows a step, 448 needs 17 steps to pass 480, since 16 end exactly on it. 300 and 299 both
// need 91, ending at 482 and 481. The step that passes 480 still leaves state 2; the call after it
// retires the wreck and drops its frames.
TEST_F(SubmarineTest, SinkingLastsUntilTheWreckIsBelowTheScreen) {
  struct Row {
    int depth, sinking_steps;
  };
  for (Row row : {Row{448, 17}, Row{300, 91}, Row{299, 91}}) {
    Submarine& s = submarines[0];
    s.spawn();
    s.sprite.y = static_cast<float>(row.depth);
    s.sink_step();
    int steps = 0;
    while (s.sprite.y <= 480.0f) {
      s.sink_step();
      ++steps;
      ASSERT_EQ(s.state, 2);
    }
    EXPECT_EQ(steps, row.sinking_steps) << row.depth;
    s.sink_step();
    EXPECT_EQ(s.state, 0) << row.depth;
    EXPECT_EQ(s.sprite.frames, nullptr);
  }
}

TEST_F(SubmarineTest, SinkStepOnAnIdleSubmarineDropsItsFramesOnly) {
  Submarine& s = submarines[0];
  s.spawn();
  s.state = 0;
  s.sprite.x = 100;
  s.sink_step();
  EXPECT_EQ(s.state, 0);
  EXPECT_EQ(s.sprite.frames, nullptr);
  EXPECT_EQ(s.sprite.x, 100.0f);
}

// ---- Planes -------------------------------------------------------------------------

TEST_F(PlaneTest, SpawnDrawsTheSpeedBeforeTheHeight) {
  // The same side-by-side check as for submarines, but the height is added to 44 rather than taken
  // from a depth, so it runs from 44 to 143.
  for (uint32_t seed : {1u, 99u, 424242u}) {
    game_srand(seed);
    ReferenceRand rand(seed);
    for (int i = 0; i < 20; ++i) {
      Plane& p = planes[i];
      p.spawn();
      const int speed = rand.next() % 3 + 2;
      const int top = rand.next() % 100 + 44;
      EXPECT_EQ(p.state, 1);
      EXPECT_EQ(p.sprite.x, -83.0f);
      EXPECT_EQ(p.sprite.y, static_cast<float>(top)) << seed << " " << i;
      EXPECT_EQ(p.sprite.xv, static_cast<float>(speed)) << seed << " " << i;
      EXPECT_EQ(p.sprite.yv, 0.0f);
      EXPECT_EQ(p.sprite.width, 83);
      EXPECT_EQ(p.sprite.height, 44);
    }
  }
}

// By hand, as for the submarines: height n % 100 + 44 from the second of
// each pair (18467 % 100 = 67, so 111).
TEST_F(PlaneTest, SpawnRowsWorkedByHand) {
  // 26500 % 100 = 0 gives 44, the highest a plane can fly.
  struct Row {
    uint32_t seed;
    int speeds[3], heights[3];
  };
  for (const Row& row : {Row{1, {4, 3, 4}, {111, 44, 68}},  //
                         Row{12345, {2, 3, 4}, {108, 69, 49}}}) {
    game_srand(row.seed);
    for (int i = 0; i < 3; ++i) {
      planes[i].spawn();
      EXPECT_EQ(planes[i].sprite.xv, static_cast<float>(row.speeds[i])) << row.seed << " " << i;
      EXPECT_EQ(planes[i].sprite.y, static_cast<float>(row.heights[i])) << row.seed << " " << i;
    }
  }
}

// The speed is whatever spawn drew, at least 2, so from 639 the plane is at 641 or more after one
// call and 643 or more after two. A wrap would put it back left of the screen.
TEST_F(PlaneTest, AdvanceFliesOnWithoutWrapping) {
  Plane& p = planes[0];
  p.spawn();
  p.state = 0;
  set_sprite_position(&p.sprite, 639, 100);
  p.advance();
  EXPECT_EQ(p.state, 1);
  EXPECT_GT(p.sprite.x, 640.0f);
  p.advance();
  EXPECT_GT(p.sprite.x, 642.0f);

  set_sprite_position(&p.sprite, 200, 100);
  clear_back_surface();
  p.advance();
  // The column is read back because it depends on the drawn speed. The second probe is the last
  // column and row of the 83 x 44 picture.
  const int x = p.get_x();
  EXPECT_EQ(back_pixel(x, 100), picture_pixel(kPlane1, 0));
  EXPECT_EQ(back_pixel(x + 82, 143), picture_pixel(kPlane1, 0));
}

// The glide ends on the first row past 207. From 44, 81 steps give 206 and the 82nd gives 208;
// from 143, 32 steps give 207, not yet enough, and the 33rd gives 209. Sinking then takes 137
// steps from 208 to 482, or 136 from 209 to 481.
struct FallRow {
  const char* name;
  int top;
  int falling_steps;  // until it is the wreck in the water
  int top_at_sea;
  int sinking_steps;  // until y passes 480
};

const FallRow kFallRows[] = {
    {"highest", 44, 82, 208, 137},
    {"lowest", 143, 33, 209, 136},
    {"middle", 100, 54, 208, 137},
};

class PlaneFall : public PlaneTest, public ::testing::WithParamInterface<FallRow> {};

// Follows one plane through its states: 1 to 2 on the first call, which doesn't move it, 2 to 4 at
// the waterline and 4 to 0 below the screen. It drifts right only while gliding, so its column is
// fixed once it reaches the water.
TEST_P(PlaneFall, GlidesToTheWaterlineThenSinksAndRetires) {
  const FallRow& row = GetParam();
  Plane& p = planes[0];
  p.spawn();
  p.sprite.x = 300.5f;
  p.sprite.y = static_cast<float>(row.top);
  p.fall_step();
  ASSERT_EQ(p.state, 2);
  EXPECT_EQ(p.sprite.x, 300.0f);
  EXPECT_EQ(p.sprite.y, static_cast<float>(row.top));
  EXPECT_EQ(p.sprite.frame_count, 3);
  EXPECT_EQ(back_pixel(320, row.top + 10), 0);  // not drawn in the call that made it

  int falling = 0;
  while (p.state == 2) {
    clear_back_surface();
    p.fall_step();
    ++falling;
    // Stops the test instead of letting it loop forever should the state never change.
    ASSERT_LT(falling, 1000);
    if (p.state == 2) {
      // Probes the wreck's top left corner, one right and two down for each step so far.
      EXPECT_EQ(back_pixel(300 + falling, row.top + 2 * falling),
                picture_pixel(kPlane2, falling % 3));
    }
  }
  EXPECT_EQ(p.state, 4);
  EXPECT_EQ(falling, row.falling_steps);
  EXPECT_EQ(p.sprite.x, static_cast<float>(300 + row.falling_steps));
  EXPECT_EQ(p.sprite.y, static_cast<float>(row.top_at_sea));
  EXPECT_EQ(p.sprite.xv, 0.0f);
  EXPECT_EQ(p.sprite.yv, 2.0f);

  clear_back_surface();
  int sinking = 0;
  while (p.sprite.y <= 480.0f) {
    p.fall_step();
    ++sinking;
    ASSERT_EQ(p.state, 4);
    ASSERT_LT(sinking, 1000);
    if (sinking == 1) {  // first drawn on the call after the change
      EXPECT_EQ(back_pixel(300 + row.falling_steps, row.top_at_sea + 2), picture_pixel(kPlane3, 1));
    }
  }
  EXPECT_EQ(sinking, row.sinking_steps);
  EXPECT_EQ(p.sprite.x, static_cast<float>(300 + row.falling_steps));
  // As with submarines, passing 480 isn't enough; one more call retires the plane.
  p.fall_step();
  EXPECT_EQ(p.state, 0);
  EXPECT_EQ(p.sprite.frames, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Heights, PlaneFall, ::testing::ValuesIn(kFallRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Unlike an idle submarine's sink_step, which drops the frames, this call leaves the sprite as it
// was.
TEST_F(PlaneTest, FallStepOnAnIdlePlaneDoesNothing) {
  Plane& p = planes[0];
  p.spawn();
  p.state = 0;
  const auto frames = p.sprite.frames;
  p.fall_step();
  EXPECT_EQ(p.state, 0);
  EXPECT_EQ(p.sprite.frames, frames);
  EXPECT_EQ(p.sprite.x, -83.0f);
}

// ---- Both ------------------------------------------------------------------------

// get_x() of a submarine or a plane: the sprite's column truncated toward zero.
TEST_F(GameTest, EnemyGetXTruncatesTowardZero) {
  // The values between -2 and 0 tell truncation from rounding down, which would give -1 and -2.
  // 637.9 and 637.99 tell it from rounding to nearest, which would already give 638.
  struct Row {
    bool submarine;
    float x;
    int expected;
  };
  const Row rows[] = {
      {true, -170.0f, -170}, {true, -0.5f, 0},     {true, -1.5f, -1},     {true, 637.9f, 637},
      {true, 638.0f, 638},   {false, -83.0f, -83}, {false, -82.75f, -82}, {false, 637.99f, 637},
  };
  for (const Row& row : rows) {
    if (row.submarine) {
      submarines[0].sprite.x = row.x;
      EXPECT_EQ(submarines[0].get_x(), row.expected) << "submarine at " << row.x;
    } else {
      planes[0].sprite.x = row.x;
      EXPECT_EQ(planes[0].get_x(), row.expected) << "plane at " << row.x;
    }
  }
}

}  // namespace
}  // namespace tm_test
