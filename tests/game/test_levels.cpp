// The level procedure, driven a frame at a time in the test's own process:
// set-up from the level table, the advance order, departures and the cursor
// rules, wrecks, Escape, and the loss and win checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

#include "engine/display/display.h"
#include "engine/display/pixel_image.h"
#include "engine/input/keyboard.h"
#include "game/globals.h"
#include "game/levels.h"
#include "game/plane.h"
#include "game/player_ship.h"
#include "game/random.h"
#include "game/submarine.h"
#include "game_fixture.h"
#include "platform/run/clock.h"
#include "platform/run/messages.h"
#include "platform/run/open.h"
#include "platform/run/passes.h"
#include "platform/run/run.h"
#include "platform/settings/options.h"
#include "tests/common/bmp.h"

namespace tm_test {
namespace {

using Sounds = std::vector<std::pair<int, int>>;
using LevelFunction = void (*)();

struct LevelRow {
  const char* name;
  LevelFunction play;
  int state, next_state;
  int music;  // its sound id
  int submarines_spawned, submarine_count;
  int planes_spawned, plane_count;
  int passed_limit;
  bool lost_when_sunk;
};

const LevelRow kLevels[] = {
    {"level_1", play_level_1, 1, 2, 1, 20, 13, 0, 0, 3, false},
    {"level_2", play_level_2, 3, 4, 2, 0, 0, 10, 10, 5, true},
    {"level_3", play_level_3, 5, 6, 3, 8, 8, 7, 7, 5, true},
    {"level_4", play_level_4, 7, 8, 4, 10, 10, 15, 15, 5, true},
    {"level_5", play_level_5, 9, 10, 5, 15, 15, 15, 15, 1, true},
};

std::string row_name(const ::testing::TestParamInfo<LevelRow>& info) {
  return info.param.name;
}
void PrintTo(const LevelRow& row, std::ostream* out) {
  *out << row.name;
}

class LevelTest : public GameTest, public ::testing::WithParamInterface<LevelRow> {
 protected:
  // The first frame of the level: set-up, then the frame.
  void start_level(const LevelRow& level) {
    game_state = level.state;
    level_setup_pending = 1;
    run_level_frame(level.play);
  }
  // Puts a record in play at (x, y) with speed xv.
  static void in_play(Submarine& s, int x, int y, int xv) {
    set_sprite_position(&s.sprite, x, y);
    set_sprite_velocity(&s.sprite, xv, 0);
    s.state = 1;
  }
  static void in_play(Plane& p, int x, int y, int xv) {
    set_sprite_position(&p.sprite, x, y);
    set_sprite_velocity(&p.sprite, xv, 0);
    p.state = 1;
  }
  // Drives the level through the game-over and high-score screens with SPACE
  // held, so that the loss returns to the new-game state.
  void hold_space() { hold_keys({DIK_SPACE}); }
};

// ---- Set-up --------------------------------------------------------------------

TEST_P(LevelTest, SetUpSpawnsSubmarinesFirstThenPlanesAndStartsTheMusic) {
  const LevelRow& level = GetParam();
  const uint32_t seed = 4242;
  game_srand(seed);
  ReferenceRand rand(seed);
  // Records the level does not use keep whatever they held.
  submarines[17].state = 2;
  planes[17].state = 4;
  player_ship.damage = 2;
  sounds();

  start_level(level);

  EXPECT_EQ(level_setup_pending, 0);
  EXPECT_EQ(player_ship.damage, 0);
  const Sounds played = sounds();
  ASSERT_FALSE(played.empty());
  EXPECT_EQ(played.front(), (std::pair<int, int>{level.music, 1}));

  struct Expected {
    int speed, top;
  };
  std::vector<Expected> subs, flyers;
  for (int i = 0; i < level.submarines_spawned; ++i) {
    const int speed = rand.next() % 3 + 2;
    subs.push_back({speed, 448 - rand.next() % 150});
  }
  for (int i = 0; i < level.planes_spawned; ++i) {
    const int speed = rand.next() % 3 + 2;
    flyers.push_back({speed, rand.next() % 100 + 44});
  }
  // Records 0 and 1 of each kind entered play in the first frame and moved once.
  if (level.submarine_count > 0) {
    for (int i = 0; i < 20; ++i) {
      const Submarine& s = submarines[i];
      if (i < level.submarines_spawned) {
        EXPECT_EQ(s.sprite.xv, static_cast<float>(subs[i].speed)) << i;
        EXPECT_EQ(s.sprite.y, static_cast<float>(subs[i].top)) << i;
        EXPECT_EQ(s.sprite.x, i < 2 ? -170.0f + subs[i].speed : -170.0f) << i;
      }
      EXPECT_EQ(s.state, i < 2 ? 1 : 0) << i;
    }
  } else {
    EXPECT_EQ(submarines[17].state, 2);
  }
  if (level.plane_count > 0) {
    for (int i = 0; i < 20; ++i) {
      const Plane& p = planes[i];
      if (i < level.planes_spawned) {
        EXPECT_EQ(p.sprite.xv, static_cast<float>(flyers[i].speed)) << i;
        EXPECT_EQ(p.sprite.y, static_cast<float>(flyers[i].top)) << i;
        EXPECT_EQ(p.sprite.x, i < 2 ? -83.0f + flyers[i].speed : -83.0f) << i;
      }
      EXPECT_EQ(p.state, i < 2 ? 1 : 0) << i;
    }
  } else {
    EXPECT_EQ(planes[17].state, 4);
  }
  // Nothing else drew on the generator.
  EXPECT_EQ(game_rand(), rand.next());
}

TEST_P(LevelTest, DestroyerKeepsItsPlaceAndAngleIntoTheLevel) {
  const LevelRow& level = GetParam();
  player_ship.x = 100;
  player_ship.move_right();
  player_ship.turret_angle = 125;
  player_ship.aim_right();
  start_level(level);
  EXPECT_EQ(player_ship.x, 105);
  EXPECT_EQ(player_ship.turret_angle, 130);
  EXPECT_EQ(player_ship.sprite.x, 105.0f);
}

// ---- Departures, cursors and wrecks --------------------------------------------

TEST_P(LevelTest, EnemiesThatGetPastAreCountedAndTheirCursorsMoveOn) {
  const LevelRow& level = GetParam();
  start_level(level);
  // The level's first kind: planes where there are any, else submarines.
  const bool planes_first = level.plane_count > 0;
  auto put = [&](int index, int x) {
    if (planes_first) {
      in_play(planes[index], x, 100, 2);
    } else {
      in_play(submarines[index], x, 350, 2);
    }
  };
  auto state_of = [&](int index) {
    return planes_first ? planes[index].state : submarines[index].state;
  };
  auto x_of = [&](int index) {
    return planes_first ? planes[index].sprite.x : submarines[index].sprite.x;
  };

  put(0, 100);
  put(1, 636);  // reaches 638 in the next frame
  hold_space();
  run_level_frame(level.play);
  EXPECT_EQ(state_of(1), 2);
  // The wreck made at x 638 took its first wreck step in the same frame.
  EXPECT_EQ(x_of(1), 639.0f);
  if (level.passed_limit == 1) {
    EXPECT_EQ(game_state, 0);  // lost at the first pass, restarted
    return;
  }
  EXPECT_EQ(passed_count, 1);
  EXPECT_EQ(cursor_a, 0);
  EXPECT_EQ(cursor_b, 2);  // not below its partner: one on
  EXPECT_EQ(game_state, level.state);

  put(0, 637);
  put(2, 100);
  run_level_frame(level.play);
  EXPECT_EQ(passed_count, 2);
  EXPECT_EQ(cursor_a, 3);  // below its partner: past it
  EXPECT_EQ(cursor_b, 2);

  // Both at once: A moves first, then B past the new A.
  put(2, 637);
  put(3, 637);
  run_level_frame(level.play);
  if (level.passed_limit <= 4) {
    EXPECT_EQ(game_state, 0);  // lost, and restarted
    return;
  }
  EXPECT_EQ(passed_count, 4);
  EXPECT_EQ(cursor_a, 4);  // not below its partner: one on
  EXPECT_EQ(cursor_b, 5);  // below the moved A: past it
}

TEST_P(LevelTest, LastRecordIsAdvancedAndNothingBeyondIt) {
  const LevelRow& level = GetParam();
  start_level(level);
  const int n = level.plane_count > 0 ? level.plane_count : level.submarine_count;
  cursor_a = n;  // a cursor at n advances nothing
  cursor_b = n - 1;
  if (level.plane_count > 0) {
    in_play(planes[n - 1], 100, 100, 3);
    planes[n].spawn();
    planes[n].state = 0;
  } else {
    in_play(submarines[n - 1], 100, 350, 3);
    submarines[n].spawn();
    submarines[n].state = 0;
  }
  run_level_frame(level.play);
  if (level.plane_count > 0) {
    EXPECT_EQ(planes[n - 1].sprite.x, 103.0f);
    EXPECT_EQ(planes[n].state, 0);
    EXPECT_EQ(planes[n].sprite.x, -83.0f);
  } else {
    EXPECT_EQ(submarines[n - 1].sprite.x, 103.0f);
    EXPECT_EQ(submarines[n].state, 0);
    EXPECT_EQ(submarines[n].sprite.x, -170.0f);
  }
}

// Gives a record a picture of another colour, to see which is drawn last.
void repaint(Sprite* sprite, Picture picture, int width, int height) {
  const float x = sprite->x, y = sprite->y, xv = sprite->xv;
  LoadedBitmap bitmap;
  const std::string file =
      picture == kSubmarine2 ? "graphics/submarine2.bmp" : "graphics/plane2.bmp";
  load_bitmap_file(&bitmap, file.c_str());
  create_sprite(sprite, 0, 0, width, height, 1, 0x12, 0x800, 16);
  set_sprite_anim_speed(sprite, 1);
  load_sprite_frame(sprite, &bitmap, 0, 0, 0, 0);
  unload_bitmap_file(&bitmap);
  sprite->x = x;
  sprite->y = y;
  sprite->xv = xv;
}

TEST_F(LevelTest, LastRecordIsDrawnOverTheOtherOne) {
  start_level(kLevels[0]);
  cursor_a = 12;  // the last of 13
  cursor_b = 11;
  in_play(submarines[12], 100, 350, 2);
  in_play(submarines[11], 100, 350, 2);
  repaint(&submarines[11].sprite, kSubmarine2, 170, 32);
  run_level_frame(play_level_1);
  EXPECT_EQ(back_pixel(150, 360), picture_pixel(kSubmarine1, 0));
}

TEST_F(LevelTest, PlanesAndSubmarinesAdvanceInTheirInterleavedOrder) {
  // Planes 1 and 2, submarines 1 and 2, the last plane, the last submarine.
  start_level(kLevels[2]);  // level 3: 7 planes, 8 submarines
  cursor_a = 6;             // the last plane
  cursor_b = 7;
  submarine_cursor_a = 0;
  submarine_cursor_b = 1;
  in_play(planes[6], 300, 330, 2);
  in_play(submarines[0], 280, 320, 2);
  repaint(&submarines[0].sprite, kSubmarine2, 170, 32);
  in_play(submarines[1], 0, 400, 2);
  run_level_frame(play_level_3);
  // The last plane went over the first submarine.
  EXPECT_EQ(back_pixel(310, 340), picture_pixel(kPlane1, 0));

  cursor_a = 0;  // now a plane that is not the last one
  cursor_b = 1;
  submarine_cursor_a = 7;  // and the last submarine
  submarine_cursor_b = 8;
  in_play(planes[0], 300, 330, 2);
  repaint(&planes[0].sprite, kPlane2, 83, 44);
  in_play(planes[1], 0, 100, 2);
  in_play(submarines[7], 280, 320, 2);
  run_level_frame(play_level_3);
  EXPECT_EQ(back_pixel(310, 340), picture_pixel(kSubmarine1, 0));
}

TEST_P(LevelTest, AnEnemyDestroyedThisFrameMovesItsCursorAndIsNotCountedAsPassed) {
  const LevelRow& level = GetParam();
  start_level(level);
  if (level.plane_count > 0) {
    in_play(planes[0], 300, 100, 2);
    player_ship.shells[0].launch(0, 191, 90);
    set_sprite_position(&player_ship.shells[0].sprite, 332, 120);
    set_sprite_velocity(&player_ship.shells[0].sprite, 0, 0);
  } else {
    in_play(submarines[0], 300, 350, 2);
    player_ship.charges[0].launch(0, 0, 0);
    set_sprite_position(&player_ship.charges[0].sprite, 400, 360);
    set_sprite_velocity(&player_ship.charges[0].sprite, 0, 0);
  }
  run_level_frame(level.play);
  EXPECT_EQ(level_score, 1);
  EXPECT_EQ(total_score, 1);
  EXPECT_EQ(passed_count, 0);
  EXPECT_EQ(cursor_a, 2);
  EXPECT_EQ(cursor_b, 1);
  // Intended: the head-up line was drawn before the hit was counted.
  EXPECT_STREQ(text_buffer, "Total Score: 0");
  run_level_frame(level.play);
  EXPECT_STREQ(text_buffer, "Total Score: 1");
}

// ---- Loss and win ----------------------------------------------------------------

TEST_P(LevelTest, TooManyPassedLosesTheLevel) {
  const LevelRow& level = GetParam();
  start_level(level);
  passed_count = level.passed_limit - 1;
  if (level.plane_count > 0) {
    in_play(planes[1], 637, 100, 2);
  } else {
    in_play(submarines[1], 637, 350, 2);
  }
  hold_space();
  sounds();
  run_level_frame(level.play);
  // The game-over and high-score screens ran inside the frame; SPACE
  // restarted the game.
  const Sounds played = sounds();
  EXPECT_NE(std::find(played.begin(), played.end(), std::pair<int, int>{12, 0}), played.end());
  EXPECT_EQ(game_state, 0);
  EXPECT_EQ(level_setup_pending, 1);
  EXPECT_EQ(passed_count, 0);
  EXPECT_EQ(player_ship.x, 315);
}

TEST_P(LevelTest, LossWaits500msBeforeTheGameOverScreen) {
  const LevelRow& level = GetParam();
  start_level(level);
  passed_count = level.passed_limit - 1;
  if (level.plane_count > 0) {
    in_play(planes[1], 637, 100, 2);
  } else {
    in_play(submarines[1], 637, 350, 2);
  }
  // Stop the run at the first wait that ends 2 ms or more into the frame:
  // the frame's keyboard read costs 1 ms, so that is the loss's pause.
  const uint32_t start = platform::ticks();
  platform::Options options = platform::options();
  platform::close();
  options.clock_start = start;
  options.have_max_ms = true;
  options.max_ms = 2;
  ASSERT_TRUE(platform::open(options));
  sounds();
  EXPECT_THROW(level.play(), platform::StopRun);
  EXPECT_EQ(platform::ticks() - start, 1u + 500u);
  EXPECT_EQ(passed_count, level.passed_limit);
  EXPECT_TRUE(sounds().empty());  // the game-over screen has not begun
}

TEST_P(LevelTest, SunkDestroyerLosesTheLevelsWithPlanes) {
  const LevelRow& level = GetParam();
  start_level(level);
  // Two falling wrecks on the hull in one frame.
  for (int i : {5, 6}) {
    in_play(planes[i], player_ship.x + 10 * (i - 4), 170, 0);
    planes[i].fall_step();
  }
  // A live charge shows every update of the frame: one for the frame, one per
  // strike, and level 3 updates the destroyer once more before its pause.
  player_ship.charges[0].launch(0, 0, 0);
  set_sprite_position(&player_ship.charges[0].sprite, 10, 300);
  hold_space();
  run_level_frame(level.play);
  if (!level.lost_when_sunk) {
    EXPECT_EQ(game_state, level.state);  // level 1 tests no wrecks
    EXPECT_EQ(player_ship.damage, 0);
    return;
  }
  EXPECT_EQ(game_state, 0);
  const float extra = level.state == 5 ? 2 : 0;
  EXPECT_EQ(player_ship.charges[0].sprite.y, 300.0f + 3 * 2 + extra);
}

TEST_P(LevelTest, CompletingTheCountWinsTheLevel) {
  const LevelRow& level = GetParam();
  start_level(level);
  const int total = level.submarine_count + level.plane_count;
  passed_count = level.passed_limit - 1;
  level_score = total - passed_count - 1;
  total_score = 50;
  // The last enemy in play is destroyed.
  if (level.plane_count > 0) {
    in_play(planes[0], 300, 100, 2);
    player_ship.shells[0].launch(0, 191, 90);
    set_sprite_position(&player_ship.shells[0].sprite, 332, 120);
    set_sprite_velocity(&player_ship.shells[0].sprite, 0, 0);
  } else {
    in_play(submarines[0], 300, 350, 2);
    player_ship.charges[0].launch(0, 0, 0);
    set_sprite_position(&player_ship.charges[0].sprite, 400, 360);
    set_sprite_velocity(&player_ship.charges[0].sprite, 0, 0);
  }
  submarine_cursor_a = 3;
  submarine_cursor_b = 4;
  submarines[2].state = 2;
  run_level_frame(level.play);
  EXPECT_EQ(game_state, level.next_state);
  EXPECT_EQ(level_setup_pending, 1);
  EXPECT_EQ(level_score, 0);
  EXPECT_EQ(passed_count, 0);
  EXPECT_EQ(total_score, 51);  // carried over
  EXPECT_EQ(cursor_a, 0);
  EXPECT_EQ(cursor_b, 1);
  const bool two_kinds = level.plane_count > 0 && level.submarine_count > 0;
  EXPECT_EQ(submarine_cursor_a, two_kinds ? 0 : 3);
  EXPECT_EQ(submarine_cursor_b, two_kinds ? 1 : 4);
  if (level.plane_count > 0) {
    for (const Plane& p : planes) EXPECT_EQ(p.state, 0);
  }
  // Submarine wrecks are left as they are.
  EXPECT_EQ(submarines[2].state, 2);
}

TEST_P(LevelTest, LossAndCompleteCountInOneFrameIsALoss) {
  const LevelRow& level = GetParam();
  start_level(level);
  const int total = level.submarine_count + level.plane_count;
  passed_count = level.passed_limit - 1;
  level_score = total - passed_count - 1;
  if (level.plane_count > 0) {
    in_play(planes[1], 637, 100, 2);
  } else {
    in_play(submarines[1], 637, 350, 2);
  }
  hold_space();
  run_level_frame(level.play);
  EXPECT_EQ(game_state, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelTest, ::testing::ValuesIn(kLevels), row_name);

// The first frame of levels 1 and 2 with seed 1, worked out by hand from the
// generator's first numbers (41, 18467, 6334, 26500, 19169, 15724): the
// submarines at speed n % 3 + 2 and depth 448 - n % 150, the planes at
// height n % 100 + 44; records 0 and 1 have moved once.
using LevelsByHand = LevelTest;
TEST_F(LevelsByHand, Level1AtSeed1) {
  game_srand(1);
  start_level(kLevels[0]);
  EXPECT_EQ(submarines[0].sprite.x, -166.0f);
  EXPECT_EQ(submarines[0].sprite.y, 431.0f);
  EXPECT_EQ(submarines[1].sprite.x, -167.0f);
  EXPECT_EQ(submarines[1].sprite.y, 348.0f);
  EXPECT_EQ(submarines[2].sprite.x, -170.0f);
  EXPECT_EQ(submarines[2].sprite.xv, 4.0f);
  EXPECT_EQ(submarines[2].sprite.y, 324.0f);
}
TEST_F(LevelsByHand, Level2AtSeed1) {
  game_srand(1);
  start_level(kLevels[1]);
  EXPECT_EQ(planes[0].sprite.x, -79.0f);
  EXPECT_EQ(planes[0].sprite.y, 111.0f);
  EXPECT_EQ(planes[1].sprite.x, -80.0f);
  EXPECT_EQ(planes[1].sprite.y, 44.0f);
  EXPECT_EQ(planes[2].sprite.xv, 4.0f);
  EXPECT_EQ(planes[2].sprite.y, 68.0f);
}

// Levels 3 to 5: planes on cursor_a/b, submarines on submarine_cursor_a/b.
using TwoKindLevelTest = LevelTest;

TEST_P(TwoKindLevelTest, SubmarinesUseTheirOwnCursors) {
  const LevelRow& level = GetParam();
  start_level(level);
  in_play(submarines[1], 637, 350, 2);
  hold_space();
  run_level_frame(level.play);
  if (level.passed_limit == 1) {
    EXPECT_EQ(game_state, 0);  // lost, and restarted
    return;
  }
  EXPECT_EQ(passed_count, 1);
  EXPECT_EQ(submarine_cursor_a, 0);
  EXPECT_EQ(submarine_cursor_b, 2);
  EXPECT_EQ(cursor_a, 0);
  EXPECT_EQ(cursor_b, 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, TwoKindLevelTest, ::testing::ValuesIn(kLevels + 2, kLevels + 5),
                         row_name);

TEST_F(LevelTest, EscapeQuitsAndStopsTheMusicButTheFrameGoesOn) {
  start_level(kLevels[0]);
  in_play(submarines[0], 100, 350, 2);
  hold_keys({DIK_ESCAPE, DIK_X});
  while (platform::peek_message() != platform::Message::none) {
  }
  run_level_frame(play_level_1);
  EXPECT_EQ(platform::peek_message(), platform::Message::destroy);
  EXPECT_EQ(player_ship.x, 325);  // the frame was played
  EXPECT_EQ(submarines[0].sprite.x, 102.0f);
  EXPECT_EQ(game_state, 1);
}

// ---- Backgrounds --------------------------------------------------------------------

// A background whose every pixel tells its column: red from the column's
// five low bits, green from its high bits, blue 8 (16 for the water), never
// black - except the water's top half, black so that the sky shows through.
void write_background(const std::filesystem::path& file, bool black_top) {
  write_bmp24(file, 640, 480, [&](int x, int y) {
    if (black_top && y < 240) return Rgb{0, 0, 0};
    return Rgb{static_cast<uint8_t>((x & 31) << 3), static_cast<uint8_t>((x >> 5) << 2),
               static_cast<uint8_t>(black_top ? 16 : 8)};
  });
}

uint16_t column_pixel(int x, bool water) {
  return static_cast<uint16_t>(((x & 31) << 11) | ((x >> 5) << 5) | (water ? 2 : 1));
}

uint16_t image_pixel(const PixelImage& image, int x, int y) {
  uint16_t v;
  std::memcpy(&v, image.buffer + (static_cast<size_t>(y) * image.width + x) * 2, 2);
  return v;
}

TEST_F(LevelTest, BackgroundsAreDrawnThenScrolledByTheLevelsSteps) {
  struct Row {
    const LevelRow* level;
    bool sky;
    int sky_step, water_step;
  };
  write_background("graphics/sky1.bmp", false);
  for (const char* water : {"graphics/water1.bmp", "graphics/water3.bmp", "graphics/water4.bmp"}) {
    write_background(water, true);
  }
  const Row rows[] = {{&kLevels[0], true, -1, +1},
                      {&kLevels[1], true, +1, -1},
                      {&kLevels[2], false, 0, -1},
                      {&kLevels[3], false, 0, +1},
                      {&kLevels[4], true, +1, -1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.level->name);
    start_level(*row.level);
    // Drawn before the scroll: column 600 of the picture at column 600.
    EXPECT_EQ(back_pixel(600, 400), column_pixel(600, true));
    EXPECT_EQ(back_pixel(600, 100), row.sky ? column_pixel(600, false) : 0);
    // Then scrolled once: what was at column c - step is now at c.
    EXPECT_EQ(image_pixel(water_image, 300, 400), column_pixel(300 - row.water_step, true));
    if (row.sky) {
      EXPECT_EQ(image_pixel(sky_image, 300, 100), column_pixel(300 - row.sky_step, false));
    }
    run_level_frame(row.level->play);
    EXPECT_EQ(back_pixel(600, 400), column_pixel(600 - row.water_step, true));
  }
}

}  // namespace
}  // namespace tm_test
