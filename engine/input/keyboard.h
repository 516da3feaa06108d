// The keyboard: one snapshot of all 256 keys per read, indexed by scan code,
// 0x80 while a key is held and 0 otherwise.
#pragma once

#include <cstdint>

enum : uint8_t {
  DIK_ESCAPE = 0x01,
  DIK_Z = 0x2C,
  DIK_X = 0x2D,
  DIK_SPACE = 0x39,
  DIK_UP = 0xC8,
  DIK_LEFT = 0xCB,
  DIK_RIGHT = 0xCD,
  DIK_DOWN = 0xD0,
};

extern uint8_t KeyboardState[256];

int init_input();
int init_keyboard();
int read_keyboard();
void shutdown_input();
void shutdown_keyboard();
// The asynchronous Escape state (the high bit of the Escape key's state).
bool escape_key_down_async();
