// The game-over screen and the high-score table: reading the table at
// start-up, ranking a finished game's score into it, saving it, and the
// choice between a new game (SPACE) and quitting (Escape).
#include "game/high_scores.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <utility>

#include "engine/display/display.h"
#include "engine/input/keyboard.h"
#include "engine/sound/sound.h"
#include "game/data_files.h"
#include "game/globals.h"
#include "game/player_ship.h"
#include "game/story_screens.h"
#include "game/system.h"
#include "platform/files/files.h"
#include "platform/files/paths.h"
#include "platform/run/demo_hooks.h"
#include "platform/run/run.h"
#include "platform/run/terminal_text.h"

int32_t high_scores[6];

std::string high_score_path() {
  return platform::user_file("highscores.dat");
}

// --- Reading -------------------------------------------------------------------

namespace {

bool is_space(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// One integer read as a stream reads it: leading whitespace skipped, an
// optional sign, then the decimal digits up to the first other character,
// which is left for the next read. Returns 1 for a number in `value`, 0 for
// the end of the input, -1 for something that is not a 32-bit integer.
int read_number(std::istream& in, int32_t* value) {
  int c = in.get();
  while (c != EOF && is_space(c)) c = in.get();
  if (c == EOF) return 0;
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    c = in.get();
  }
  int64_t magnitude = 0;
  bool digits = false, too_big = false;
  while (c != EOF && c >= '0' && c <= '9') {
    digits = true;
    if (!too_big) {
      magnitude = magnitude * 10 + (c - '0');
      too_big = magnitude > int64_t{INT32_MAX} + 1;
    }
    c = in.get();
  }
  if (c != EOF) in.unget();
  if (!digits || too_big) return -1;
  const int64_t number = negative ? -magnitude : magnitude;
  if (number > INT32_MAX) return -1;
  *value = static_cast<int32_t>(number);
  return 1;
}

}  // namespace

int read_high_score_numbers(std::istream& in, int32_t table[6]) {
  int slot = 0;
  while (slot < 6) {
    int32_t value = 0;
    const int got = read_number(in, &value);
    if (got == 0) break;
    table[slot++] = got > 0 ? value : 0;
    if (got < 0) break;
  }
  return slot;
}

namespace {

// The most a table file is read: five numbers and room for much spacing.
constexpr std::size_t kMaxTableBytes = 1 << 16;

// The table was there at start-up but could not be read (no permission):
// this run never saves over it.
bool table_unreadable = false;

}  // namespace

void read_high_scores() {
  const std::string& path = high_score_path();
  table_unreadable = false;
  // A replay leaves the player's table alone, even a missing one.
  if (!platform::replaying_demo()) platform::create_file_if_missing(path);
  // Only a bounded regular file is read: a named pipe would never end, a
  // huge file would hold up the start.
  std::string text;
  const platform::ReadStatus status = platform::read_file(path, kMaxTableBytes, text);
  const int reason = errno;
  if (status == platform::ReadStatus::error && !platform::replaying_demo()) {
    table_unreadable = true;
    std::fprintf(stderr,
                 "tidemarrow: cannot read the high scores in %s (%s): this run's scores will "
                 "not be saved over them\n",
                 platform::escaped(path).c_str(), std::strerror(reason));
  }
  std::istringstream in(text);
  read_high_score_numbers(in, high_scores);
  // A demo holds the table its game started from.
  platform::demo_high_scores(high_scores, 6);
}

// --- Ranking and saving ----------------------------------------------------------

void rank_score(int32_t table[6], int32_t score) {
  table[5] = score;
  // Kept quirk: one pass only. A hand-edited table out of order stays out of
  // order, and an equal score stays below the older entry.
  for (int j = 4; j >= 0; --j) {
    if (table[j + 1] > table[j]) std::swap(table[j], table[j + 1]);
  }
}

namespace {

std::string table_text(const int32_t table[6]) {
  std::string text;
  for (int i = 0; i < 5; ++i) text += std::to_string(table[i]) + "\n";
  return text;
}

}  // namespace

bool save_high_score_table(const int32_t table[6], const std::string& path, std::string* error) {
  std::string reason;
  const bool ok = platform::replace_file(path, table_text(table), reason);
  if (!ok && error) *error = reason;
  return ok;
}

bool rank_and_save_score(int32_t table[6], int32_t score, const std::string& path,
                         std::string* error) {
  int32_t ranked[6];
  std::copy(table, table + 6, ranked);
  std::string reason;
  const bool ok = platform::update_file(
      path, kMaxTableBytes,
      [&](const std::string& current) {
        if (!current.empty()) {
          std::fill(ranked, ranked + 6, 0);
          std::istringstream in(current);
          read_high_score_numbers(in, ranked);
        }
        rank_score(ranked, score);
        return table_text(ranked);
      },
      reason);
  if (ok) {
    std::copy(ranked, ranked + 6, table);
  } else {
    rank_score(table, score);
    if (error) *error = reason;
  }
  return ok;
}

// --- The screens ---------------------------------------------------------------

namespace {

// SPACE: everything a new game needs, in this order. total_score is cleared by
// the new game itself.
void restart_game(uint32_t* reference) {
  level_score = 0;
  game_state = STATE_NEW_GAME;
  player_ship.damage = 0;
  passed_count = 0;
  level_setup_pending = 1;
  for (DepthCharge& charge : player_ship.charges) charge.live = 0;
  for (TurretShell& shell : player_ship.shells) shell.live = 0;
  cursor_a = 0;
  cursor_b = 1;
  submarine_cursor_a = 0;
  submarine_cursor_b = 1;
  player_ship.x = 320;
  *reference = get_clock();
  clear_both_surfaces();
  // Kept quirk: a restarted game begins at x 315, the first game of a run at 320.
  player_ship.move_left();
}

// Escape: the window is destroyed and the loop ends at the quit that follows.
void quit_game(uint32_t* reference) {
  game_state = STATE_QUITTING;
  post_destroy_message();
  stop_all_sounds();
  *reference = get_clock();
}

// Ranks the score and saves the table. A replay ranks into the table its
// demo started from and leaves the player's table alone.
void rank_and_save(int32_t score) {
  if (platform::replaying_demo() || table_unreadable) {
    rank_score(high_scores, score);
    return;
  }
  const std::string& path = high_score_path();
  std::error_code ignored;
  static bool link_told = false;
  if (!link_told && std::filesystem::is_symlink(path, ignored)) {
    link_told = true;
    std::fprintf(stderr,
                 "tidemarrow: %s is a link; the saved table replaces the link, not what it "
                 "points to\n",
                 path.c_str());
  }
  std::string error;
  if (!rank_and_save_score(high_scores, score, path, &error)) {
    std::fprintf(stderr, "tidemarrow: cannot save the high scores to %s: %s\n",
                 platform::escaped(path).c_str(), error.c_str());
  }
}

}  // namespace

int show_game_over(int score) {
  // The old picture is freed before the game-over picture is built anew.
  destroy_pixel_image(&sky_image);
  create_pixel_image(&sky_image, 0, 0, 640, 480, 16);
  load_bitmap_file(&scratch_bitmap, data_files::path(data_files::gameover_picture));
  load_pixel_image(&sky_image, &scratch_bitmap, 0, 0, 1);
  unload_bitmap_file(&scratch_bitmap);

  // Laid over the last frame of play, which shows where the picture is black.
  if (lock_back_surface()) draw_pixel_image(&sky_image, back_buffer, back_pitch, 1);
  unlock_back_surface();
  flip_display();

  play_sound(sound_bank.gameover, 0);
  Sleep(500);
  wait_for_space(0);  // Escape is not looked at here
  stop_all_sounds();
  return show_high_scores(score);
}

int show_high_scores(int score) {
  uint32_t reference = 0;
  fill_surface(back_surface, 0, nullptr);
  const ScreenBackground background(data_files::path(data_files::water2));
  clear_both_surfaces();
  background.draw();  // not presented until the table is drawn
  draw_line("HIGHSCORES", 314, 80, COLOUR_WHITE);

  // Ranked into the table as saved by now (another game may have ended
  // meanwhile) and saved before the table is shown, so that the new table is
  // in place before the player can quit. Replaced whole, never truncated and
  // written line by line: a crash or power loss mid-write must not lose the
  // table.
  rank_and_save(score);
  for (int i = 0; i < 5; ++i) {
    std::snprintf(text_buffer, sizeof text_buffer, "%d Points", high_scores[i]);
    draw_line(text_buffer, 314, 100 + 20 * i, COLOUR_WHITE);
  }
  std::snprintf(text_buffer, sizeof text_buffer, "Your score is %d", score);
  draw_line(text_buffer, 314, 200, COLOUR_RED);
  draw_line("Press [SPACE] to start over", 314, 260, COLOUR_WHITE);
  draw_line("Press [ESC] to quit", 314, 280, COLOUR_WHITE);
  flip_display();
  Sleep(500);

  for (;;) {
    read_keyboard();
    if (KeyboardState[DIK_SPACE]) {
      // SPACE wins over Escape: Escape is looked at only while SPACE is up.
      if (key_wait_over(reference)) {
        restart_game(&reference);
        break;
      }
      continue;
    }
    if (escape_async_down() || KeyboardState[DIK_ESCAPE]) {
      if (key_wait_over(reference)) {
        quit_game(&reference);
        break;
      }
    }
  }
  return 1;
}
