// The game's random numbers: the generator of the reference platform's C
// library, so the same seed gives the same game everywhere.
#pragma once

#include <cstdint>

// srand(seed): the state becomes seed.
void game_srand(uint32_t seed);
// rand(): state = state * 214013 + 2531011 (mod 2^32); returns bits 16..30.
int game_rand();
