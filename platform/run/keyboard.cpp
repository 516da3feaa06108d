// The keyboard as the game reads it, from the run's event source.
#include "platform/run/keyboard.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/run/backend.h"
#include "platform/run/clock.h"
#include "platform/run/event_source.h"
#include "platform/run/run.h"
#include "platform/run/run_state.h"
#include "platform/run/script_keys.h"
#include "platform/settings/options.h"

namespace platform {
namespace {

uint8_t last_snapshot[256];
bool last_call_was_read = false;
// The game has read the clock since its last keyboard read.
bool clock_read_since_read = false;

// The first game-clock time at which the run does something by the clock:
// the script's next change, a screenshot by the clock not yet taken, the stop
// at --max-ms (or the headless hour). None: nothing is due by the clock.
std::optional<uint32_t> next_due() {
  std::optional<uint32_t> next = next_script_change();
  const auto consider = [&](uint32_t at) { next = next ? std::min(*next, at) : at; };
  const std::vector<Screenshot>& shots = options().screenshots;
  for (std::size_t i = 0; i < shots.size(); ++i) {
    if (shots[i].at_ms && !run_state().screenshot_taken(i)) consider(shots[i].at);
  }
  if (run_state().max_ms) consider(*run_state().max_ms);
  return next;
}

// A screen polling the keyboard, with nothing between its reads but Escape
// queries (no clock reading, no wait, no new pass), tells one read from the
// next only by the keys it gets; and the game's polling loops count no reads,
// each waits for a key. Where nobody but the script presses keys (headless)
// and no read is written down (no demo is being made), the keys cannot
// change before the script's next change, and nothing else happens by the
// clock before the next screenshot or the stop: every read until then would
// move the clock one millisecond and give the very keys the last read gave.
// So the clock goes on to that time at once, and this read is the one the
// game would have made then. (A headless run with no script waits on the
// story's first page for its hour in one step instead of 3.6 million reads.)
void skip_idle_reads(Backend& backend) {
  if (!backend.skips_idle_reads() || !run::events().reads_may_be_skipped() || run::stop_pending())
    return;
  // The clock after this read's own millisecond (on_read_keys).
  const uint32_t now = game_clock();
  const std::optional<uint32_t> next = next_due();
  if (next && *next > now) backend.skip_reads(*next - now);
}

}  // namespace

void read_keys(uint8_t state[256]) {
  Backend* backend = run::backend();
  if (backend) {
    backend->on_read_keys(last_call_was_read);
    if (last_call_was_read && !clock_read_since_read) skip_idle_reads(*backend);
  }
  last_call_was_read = true;
  clock_read_since_read = false;
  if (!backend) {
    std::memcpy(state, last_snapshot, 256);
    return;
  }
  run::events().read_keys(state);
}

bool escape_down() {
  return run::events().escape_down();
}

void end_polling() {
  last_call_was_read = false;
}

void note_clock_read() {
  clock_read_since_read = true;
}

uint8_t* last_keys() {
  return last_snapshot;
}

void reset_keyboard() {
  std::memset(last_snapshot, 0, sizeof last_snapshot);
}

}  // namespace platform
