// The run's clock as the game reads it, from the run's event source: live,
// recorded or replayed.
#include "platform/run/clock.h"

#include "platform/run/event_source.h"
#include "platform/run/keyboard.h"
#include "platform/run/run.h"

namespace platform {
namespace {

uint32_t clock_origin = 0;

}  // namespace

uint32_t ticks() {
  note_clock_read();
  if (!run::backend()) return 0;
  return run::events().ticks();
}

void sleep_ms(uint32_t ms) {
  end_polling();
  if (!run::backend()) return;
  run::events().sleep(ms);
}

uint32_t wait_clock(uint32_t start, uint32_t ms) {
  end_polling();
  if (!run::backend()) return 0;
  return run::events().wait(start, ms);
}

void set_game_clock_origin(uint32_t t0) {
  clock_origin = t0;
}
uint32_t game_clock() {
  if (!run::backend()) return 0;
  return run::events().clock_now() - clock_origin;
}

}  // namespace platform
