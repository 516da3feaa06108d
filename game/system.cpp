// Sleep, the posted destroy message and the asynchronous Escape state, over
// the platform layer.
#include "game/system.h"

#include "engine/input/keyboard.h"
#include "platform/run/clock.h"
#include "platform/run/messages.h"

void Sleep(uint32_t ms) {
  platform::sleep_ms(ms);
}

void post_destroy_message() {
  platform::post_destroy();
}

bool escape_async_down() {
  return escape_key_down_async();
}
