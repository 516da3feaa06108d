// The reference platform's C library generator, reproduced exactly.
#include "game/random.h"

namespace {
uint32_t random_state = 1;
}

void game_srand(uint32_t seed) {
  random_state = seed;
}

int game_rand() {
  random_state = random_state * 214013u + 2531011u;
  return static_cast<int>((random_state >> 16) & 0x7FFF);
}
