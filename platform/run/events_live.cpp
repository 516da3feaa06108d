// The live event source: the backend's clock, the key script and the
// physical keys, and the window's messages, as they come.
#include <cstring>
#include <utility>

#include "platform/run/backend.h"
#include "platform/run/event_source.h"
#include "platform/run/keyboard.h"
#include "platform/run/run.h"
#include "platform/run/script_keys.h"
#include "platform/settings/keys.h"

namespace platform {

LiveSource::LiveSource(uint32_t offset, std::optional<std::vector<int32_t>> start_table)
    : offset_(offset), start_table_(std::move(start_table)) {}

uint32_t LiveSource::live_clock() {
  // Wraps mod 2^32, so a hand-over at replayed reading 5000 with the backend at 7000 still
  // continues from 5000.
  return run::backend()->ticks() + offset_;
}

uint32_t LiveSource::take_reading() {
  return live_clock();
}

uint32_t LiveSource::clock_now() {
  return live_clock();
}

uint32_t LiveSource::ticks() {
  return take_reading();
}

void LiveSource::sleep(uint32_t ms) {
  run::backend()->sleep(ms);
  // The value is dropped here, but a recording's override writes it down, and a replayed sleep
  // consumes one reading.
  take_reading();
  run::after_wait();
}

uint32_t LiveSource::wait(uint32_t start, uint32_t ms) {
  // `start` is on the game's clock; with offset 500, a start of 1500 is 1000 to the backend.
  run::backend()->wait_until(start - offset_, ms);
  const uint32_t reading = take_reading();
  run::after_wait();
  return reading;
}

void LiveSource::read_keys(uint8_t state[256]) {
  take_reading();
  // Kept apart from the reading because a replay that runs out between the two calls only this
  // half.
  snapshot(state);
}

void LiveSource::snapshot(uint8_t state[256]) {
  script_keys(state);
  // ORs into `state`, so it must follow the script's keys.
  run::backend()->physical_keys(state);
  took_keys(state);
  // escape_down answers from this copy, not from the keyboard.
  std::memcpy(last_keys(), state, 256);
  run::after_wait();
}

bool LiveSource::escape_down() {
  const bool down = (last_keys()[scan::escape] & 0x80) != 0;
  took_escape(down);
  return down;
}

Message LiveSource::take_message() {
  const Message m = take_queued_message();
  took_message(m);
  return m;
}

bool LiveSource::accept_message(Message message) {
  (void)message;
  return true;
}

void LiveSource::high_scores(int32_t* table, int count) {
  // Without a hand-over table, the game's own stays untouched.
  if (!start_table_) return;
  for (int i = 0; i < count; ++i) {
    const auto slot = static_cast<size_t>(i);
    // Slots past the stored table become 0.
    table[i] = slot < start_table_->size() ? (*start_table_)[slot] : 0;
  }
}

}  // namespace platform
