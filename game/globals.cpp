// The game's globals. The objects are defined here, in one translation unit,
// so that they are built in the game's order — the submarines, the destroyer,
// the planes, the story screens and the high-score stream — and destroyed in
// the reverse order after the entry point returns.
#include "game/globals.h"

#include "game/high_scores.h"
#include "game/plane.h"
#include "game/player_ship.h"
#include "game/story_screens.h"
#include "game/submarine.h"

Submarine submarines[20];
PlayerShip player_ship;
Plane planes[20];
StoryScreens story_screens;

int32_t game_state = 0;
int32_t total_score = 0;
int32_t level_score = 0;
int32_t passed_count = 0;
int32_t level_setup_pending = 1;
int32_t cursor_a = 0, cursor_b = 1;
int32_t submarine_cursor_a = 0, submarine_cursor_b = 1;

SoundBank sound_bank;
char text_buffer[256];
LoadedBitmap scratch_bitmap;
PixelImage sky_image;
PixelImage water_image;
