// The run's clock as the game reads it: the millisecond tick count, Sleep,
// the frame's wait and the game clock.
#pragma once

#include <cstdint>

namespace platform {

// The millisecond tick count (wraps at 2^32).
uint32_t ticks();
// Sleep(ms): the window shows the visible surface meanwhile.
void sleep_ms(uint32_t ms);
// Waits until (ticks() - start) mod 2^32 >= ms, then returns a fresh reading.
uint32_t wait_clock(uint32_t start, uint32_t ms);
// The game clock's origin: the value start_clock() returned at start-up.
void set_game_clock_origin(uint32_t t0);
uint32_t game_clock();

}  // namespace platform
