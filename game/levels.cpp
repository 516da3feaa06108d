// The five levels: one frame procedure and a table of what differs between
// them - backgrounds and their drift, music, which enemies come and how many,
// which collision passes run, and when the level is lost.
#include "game/levels.h"

#include <cstdint>
#include <cstdio>

#include "engine/display/bitmap.h"
#include "engine/display/display.h"
#include "engine/display/pixel_image.h"
#include "engine/display/text.h"
#include "engine/input/keyboard.h"
#include "engine/sound/sound.h"
#include "game/collisions.h"
#include "game/data_files.h"
#include "game/globals.h"
#include "game/high_scores.h"
#include "game/plane.h"
#include "game/player_ship.h"
#include "game/submarine.h"
#include "game/system.h"

namespace {

// What a lost level does before the game-over screen.
enum class LossSequence {
  pause,                // Sleep(500)
  pause_present,        // Sleep(500), flip_display
  update_pause_present  // player_ship.update, Sleep(500), flip_display
};

struct Level {
  int next_state;             // game_state after a win
  int32_t SoundBank::*music;  // looped while the level plays
  const char* sky;            // null: the level has no sky
  int sky_scroll;             // pixels per frame, + to the right
  const char* water;
  int water_scroll;
  int submarines_spawned, submarine_count;  // 0: no submarines
  int planes_spawned, plane_count;          // 0: no planes
  bool charge_hits, shell_hits, ship_hits;  // the collision passes it runs
  int passed_limit;                         // lost when passed_count reaches it
  bool lost_when_sunk;
  LossSequence loss;
  const char* head_up;
};

// Counts stay at or below 18, so the cursors (which run up to count + 1)
// stay inside the 20 records.
const Level kLevels[5] = {
    {STATE_BRIEFING_2, &SoundBank::lvl1, data_files::path(data_files::sky1), -1,
     data_files::path(data_files::water1), +1, 20, 13, 0, 0, true, false, false, 3, false,
     LossSequence::pause, "Level 1 - Score: %d Passed: %d"},
    {STATE_BRIEFING_3, &SoundBank::lvl2, data_files::path(data_files::sky1), +1,
     data_files::path(data_files::water1), -1, 0, 0, 10, 10, false, true, true, 5, true,
     LossSequence::pause_present, "Level 2 - Score: %d Passed: %d"},
    {STATE_BRIEFING_4, &SoundBank::lvl3, nullptr, 0, data_files::path(data_files::water3), -1, 8, 8,
     7, 7, true, true, true, 5, true, LossSequence::update_pause_present,
     "Level 3 - Score: %d Passed: %d"},
    {STATE_BRIEFING_5, &SoundBank::lvl4, nullptr, 0, data_files::path(data_files::water4), +1, 10,
     10, 15, 15, true, true, true, 5, true, LossSequence::pause_present,
     "Level 4 - Score: %d Passed: %d"},
    {STATE_VICTORY, &SoundBank::lvl5, data_files::path(data_files::sky1), +1,
     data_files::path(data_files::water1), -1, 15, 15, 15, 15, true, true, true, 1, true,
     LossSequence::pause_present, "Level 5 - Score: %d Passed: %d"},
};

constexpr int kRecords = 20;
// A record at x 638 or more has got past the right edge.
constexpr int kPastRightEdge = 638;

// One kind of enemy in a level: its records, the two cursors naming the two
// in play, and how many records the level sends.
template <class Enemy>
struct Group {
  Enemy* records;
  int32_t* cursor_a;
  int32_t* cursor_b;
  int count;
};

// The kind's wreck step: turns a record in play into a wreck where it is, or
// moves a wreck one frame on and retires it once it is off the screen.
void wreck_step(Submarine& submarine) {
  submarine.sink_step();
}
void wreck_step(Plane& plane) {
  plane.fall_step();
}

// The level's first group is the planes in levels 2 to 5 and the submarines
// in level 1; the submarines of levels 3 to 5 have cursors of their own.
Group<Submarine> submarine_group(const Level& level) {
  if (level.plane_count == 0) return {submarines, &cursor_a, &cursor_b, level.submarine_count};
  return {submarines, &submarine_cursor_a, &submarine_cursor_b, level.submarine_count};
}

Group<Plane> plane_group(const Level& level) {
  return {planes, &cursor_a, &cursor_b, level.plane_count};
}

// ---- Set-up ---------------------------------------------------------------------

// Mend: the pixels of the image built at the set-up before are freed first,
// instead of being abandoned (1.2 MB a level).
void load_background(PixelImage* image, const char* file) {
  load_bitmap_file(&scratch_bitmap, file);
  destroy_pixel_image(image);
  create_pixel_image(image, 0, 0, 640, 480, 16);
  load_pixel_image(image, &scratch_bitmap, 0, 0, 1);
  unload_bitmap_file(&scratch_bitmap);
}

// Each record is spawned and at once set idle again, so that it waits at its
// start with its random depth or height and speed already drawn.
template <class Enemy>
void spawn_idle(Enemy* records, int spawned) {
  for (int i = 0; i < kRecords; ++i) {
    if (i < spawned) records[i].spawn();
    records[i].state = 0;
  }
}

void set_up(const Level& level) {
  if (level.sky) load_background(&sky_image, level.sky);
  load_background(&water_image, level.water);
  play_sound(sound_bank.*level.music, 1);
  if (level.submarine_count > 0) spawn_idle(submarines, level.submarines_spawned);
  if (level.plane_count > 0) spawn_idle(planes, level.planes_spawned);
  player_ship.load();
  level_setup_pending = 0;
}

// ---- The frame's steps ------------------------------------------------------------

void draw_backgrounds(const Level& level) {
  lock_back_surface();
  if (level.sky) draw_pixel_image(&sky_image, back_buffer, back_pitch, 0);
  draw_pixel_image(&water_image, back_buffer, back_pitch, 1);
  unlock_back_surface();
}

void scroll_backgrounds(const Level& level) {
  if (level.sky) scroll_pixel_image(&sky_image, level.sky_scroll, 0);
  scroll_pixel_image(&water_image, level.water_scroll, 0);
}

// Kept quirk: drawn before this frame's hits and passes are counted, so the
// line shows the counts of the frame before, and a won level's final count
// is never shown.
void draw_head_up(const Level& level) {
  std::snprintf(text_buffer, sizeof text_buffer, level.head_up, level_score, passed_count);
  draw_text(text_buffer, 5, 5, COLOUR_BLACK, back_surface);
  std::snprintf(text_buffer, sizeof text_buffer, "Total Score: %d", total_score);
  draw_text(text_buffer, 540, 460, COLOUR_BLACK, back_surface);
}

// The advance step's first two sub-steps: each cursor below the last record
// (count - 1) advances its record.
template <class Enemy>
void advance_pair(const Group<Enemy>& group) {
  if (group.count == 0) return;
  if (*group.cursor_a < group.count - 1) group.records[*group.cursor_a].advance();
  if (*group.cursor_b < group.count - 1) group.records[*group.cursor_b].advance();
}

// The third sub-step: the last record is advanced after the other one. A
// cursor at count or above advances nothing.
template <class Enemy>
void advance_last(const Group<Enemy>& group) {
  if (group.count == 0) return;
  if (*group.cursor_a == group.count - 1) {
    group.records[*group.cursor_a].advance();
  } else if (*group.cursor_b == group.count - 1) {
    group.records[*group.cursor_b].advance();
  }
}

// A moved cursor lands on the lowest index not used yet: past its partner
// when it is below it, else one on.
void move_cursor(int32_t* cursor, int32_t partner) {
  if (*cursor < partner) {
    *cursor = partner + 1;
  } else {
    *cursor += 1;
  }
}

// A record in play at x 638 or more has got past: it becomes a wreck at the
// right edge and is counted. A wreck at the cursor was destroyed earlier in
// this frame and already counted in level_score. Either way its cursor moves
// on.
template <class Enemy>
void depart(Enemy* records, int32_t* cursor, int32_t partner) {
  if (*cursor < 0 || *cursor >= kRecords) return;
  Enemy& record = records[*cursor];
  if (record.state == 1 && record.get_x() >= kPastRightEdge) {
    wreck_step(record);
    passed_count += 1;
    move_cursor(cursor, partner);
  } else if (record.state == 2) {
    move_cursor(cursor, partner);
  }
}

// Departures (cursor A, then B with A already moved), then every wreck of the
// group is moved and drawn - a record that just got past or was just hit
// included, so it takes its first wreck step in the same frame.
template <class Enemy>
void depart_and_sink(const Group<Enemy>& group) {
  if (group.count == 0) return;
  depart(group.records, group.cursor_a, *group.cursor_b);
  depart(group.records, group.cursor_b, *group.cursor_a);
  for (int i = 0; i < group.count && i < kRecords; ++i) {
    if (group.records[i].state >= 2) wreck_step(group.records[i]);
  }
}

void check_escape() {
  if (escape_async_down() || KeyboardState[DIK_ESCAPE]) {
    post_destroy_message();
    stop_all_sounds();
  }
}

bool level_lost(const Level& level) {
  if (passed_count >= level.passed_limit) return true;
  return level.lost_when_sunk && player_ship.damage == 2;
}

// Kept quirk: the levels differ in what they do before the game-over screen;
// level 1 presents nothing more, level 3 draws the destroyer once more (its
// shells and charges take one more step) before its pause.
void lose(const Level& level) {
  switch (level.loss) {
    case LossSequence::pause:
      Sleep(500);
      break;
    case LossSequence::pause_present:
      Sleep(500);
      flip_display();
      break;
    case LossSequence::update_pause_present:
      player_ship.update();
      Sleep(500);
      flip_display();
      break;
  }
  show_game_over(total_score);
}

void check_win(const Level& level) {
  if (level_score + passed_count != level.submarine_count + level.plane_count) return;
  game_state = level.next_state;
  level_setup_pending = 1;
  passed_count = 0;
  level_score = 0;
  if (level.plane_count > 0) {
    for (Plane& plane : planes) plane.state = 0;
  }
  cursor_a = 0;
  cursor_b = 1;
  if (level.plane_count > 0 && level.submarine_count > 0) {
    submarine_cursor_a = 0;
    submarine_cursor_b = 1;
  }
  stop_all_sounds();
}

// One frame of a level; the first call after level_setup_pending was set
// sets the level up first.
void play_level(const Level& level) {
  if (level_setup_pending) set_up(level);
  const Group<Submarine> subs = submarine_group(level);
  const Group<Plane> flyers = plane_group(level);

  start_clock();
  fill_surface(back_surface, 0, nullptr);
  draw_backgrounds(level);
  scroll_backgrounds(level);
  handle_player_input();
  draw_head_up(level);

  // Planes 1 and 2, submarines 1 and 2, then the last plane, the last submarine.
  advance_pair(flyers);
  advance_pair(subs);
  advance_last(flyers);
  advance_last(subs);

  player_ship.update();

  if (level.charge_hits) check_charge_hits();
  if (level.shell_hits) check_shell_hits();
  if (level.ship_hits) check_ship_hits();

  depart_and_sink(flyers);
  depart_and_sink(subs);

  check_escape();
  // A frame in which the level is both lost and complete counts as a loss.
  if (level_lost(level)) {
    lose(level);
    return;
  }
  check_win(level);
}

}  // namespace

void play_level_1() {
  play_level(kLevels[0]);
}
void play_level_2() {
  play_level(kLevels[1]);
}
void play_level_3() {
  play_level(kLevels[2]);
}
void play_level_4() {
  play_level(kLevels[3]);
}
void play_level_5() {
  play_level(kLevels[4]);
}
