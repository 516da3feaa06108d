// The keyboard: one snapshot of all 256 keys per read, indexed by scan code,
// 0x80 while a key is held and 0 otherwise.
#pragma once

#include <cstdint>

#include "platform/settings/keys.h"

// The keys the game reads, by its own names for them.
enum : uint8_t {
  DIK_ESCAPE = platform::scan::escape,
  DIK_Z = platform::scan::z,
  DIK_X = platform::scan::x,
  DIK_SPACE = platform::scan::space,
  DIK_UP = platform::scan::up,
  DIK_LEFT = platform::scan::left,
  DIK_RIGHT = platform::scan::right,
  DIK_DOWN = platform::scan::down,
};

extern uint8_t KeyboardState[256];

int init_input();
int init_keyboard();
int read_keyboard();
void shutdown_input();
void shutdown_keyboard();
// The asynchronous Escape state (the high bit of the Escape key's state).
bool escape_key_down_async();
