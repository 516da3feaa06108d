// The game's shared state: the state number, the score counters and cursors,
// the sound bank, the scratch bitmap and the two background images.
#pragma once

#include <cstdint>

#include "engine/display/bitmap.h"
#include "engine/display/pixel_image.h"
#include "game/data_files.h"

// GameState: the frame function's state. The numbers are the game's own (the
// trace prints them): screens are even, levels in play odd.
enum GameState : int32_t {
  STATE_NEW_GAME = 0,  // intro and level-1 briefing
  STATE_LEVEL_1 = 1,
  STATE_BRIEFING_2 = 2,
  STATE_LEVEL_2 = 3,
  STATE_BRIEFING_3 = 4,
  STATE_LEVEL_3 = 5,
  STATE_BRIEFING_4 = 6,
  STATE_LEVEL_4 = 7,
  STATE_BRIEFING_5 = 8,
  STATE_LEVEL_5 = 9,
  STATE_VICTORY = 10,  // victory, then the high-score table
  STATE_QUITTING = 11,
};
extern int32_t game_state;
extern int32_t total_score;
extern int32_t level_score;
extern int32_t passed_count;
extern int32_t level_setup_pending;
extern int32_t cursor_a, cursor_b;
extern int32_t submarine_cursor_a, submarine_cursor_b;

// The sixteen sound ids loaded at start-up, one field per row of the game's
// sound table (game/data_files.h), named after its wave file.
struct SoundBank {
#define TM_SOUND_BANK_FIELD(id, file, kind, use) int32_t id = 0;
  TM_SOUNDS(TM_SOUND_BANK_FIELD)
#undef TM_SOUND_BANK_FIELD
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
