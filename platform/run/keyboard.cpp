// The keyboard as the game reads it, from the run's event source.
#include "platform/run/keyboard.h"

#include <cstring>

#include "platform/run/backend.h"
#include "platform/run/event_source.h"
#include "platform/run/run.h"

namespace platform {
namespace {

uint8_t last_snapshot[256];
bool last_call_was_read = false;

}  // namespace

void read_keys(uint8_t state[256]) {
  Backend* backend = run::backend();
  if (backend) backend->on_read_keys(last_call_was_read);
  last_call_was_read = true;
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

uint8_t* last_keys() {
  return last_snapshot;
}

void reset_keyboard() {
  std::memset(last_snapshot, 0, sizeof last_snapshot);
}

}  // namespace platform
