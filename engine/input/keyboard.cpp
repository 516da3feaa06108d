// The keyboard snapshot over the platform's key state: the script's keys and,
// in the window, the physical keys while the window has the focus.
#include "engine/input/keyboard.h"

#include <cstring>

#include "platform/run/keyboard.h"

uint8_t KeyboardState[256];

namespace {
bool input_up = false;
bool keyboard_device = false;
}  // namespace

int init_input() {
  input_up = true;
  return 1;
}

int init_keyboard() {
  if (!input_up) return 0;
  keyboard_device = true;
  return 1;
}

int read_keyboard() {
  if (!keyboard_device) {
    std::memset(KeyboardState, 0, sizeof KeyboardState);
    return 0;
  }
  platform::read_keys(KeyboardState);
  return 1;
}

// Releases the input object; like the original, the keyboard device itself
// stays open until shutdown_keyboard.
void shutdown_input() {
  input_up = false;
}

void shutdown_keyboard() {
  keyboard_device = false;
}

bool escape_key_down_async() {
  return platform::escape_down();
}
