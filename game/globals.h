// The game's shared state: the state number, the score counters and cursors,
// the sound bank, the scratch bitmap and the two background images.
#pragma once

#include <cstdint>

#include "engine/display/bitmap.h"
#include "engine/display/pixel_image.h"

// GameState: 0 new game (intro and level-1 briefing), 1/3/5/7/9 levels in
// play, 2/4/6/8 briefings, 10 victory and high scores, 11 quitting.
extern int32_t game_state;
extern int32_t total_score;
extern int32_t level_score;
extern int32_t passed_count;
extern int32_t level_setup_pending;
extern int32_t cursor_a, cursor_b;
extern int32_t submarine_cursor_a, submarine_cursor_b;

// The sixteen sound ids loaded at start-up, each named after its wave file.
struct SoundBank {
  int32_t sp066 = 0, lvl1 = 0, lvl2 = 0, lvl3 = 0, lvl4 = 0, lvl5 = 0, exp1 = 0, hweapon1 = 0,
          sonar = 0, siren = 0, engines = 0, exp2 = 0, gameover = 0, misscom1 = 0, take_cover = 0,
          wind = 0;
};
extern SoundBank sound_bank;

// Target of every formatted line before it goes to draw_text.
extern char text_buffer[256];
extern LoadedBitmap scratch_bitmap;
extern PixelImage sky_image;
extern PixelImage water_image;

// Colours of the game's text, Windows colour values 0x00BBGGRR.
enum : uint32_t {
  COLOUR_WHITE = 0xFFFFFF,
  COLOUR_RED = 0x0000FF,
  COLOUR_TEAL = 0xB49600,
  COLOUR_BLACK = 0,
};
