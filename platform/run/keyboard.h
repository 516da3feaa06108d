// The keyboard as the game reads it: one snapshot at a time, and the
// asynchronous Escape state.
#pragma once

#include <cstdint>

namespace platform {

// One snapshot: the script's held keys OR'ed with the physical keys while the
// window has the focus; 0x80 for a held key. Pumps the window's events.
void read_keys(uint8_t state[256]);
// The asynchronous Escape state: the Escape byte of the last snapshot.
bool escape_down();

// --- The platform's own ---------------------------------------------------------
// A wait or a new pass: the next read does not follow another read (a screen
// polling the keyboard reads again and again with no wait in between).
void end_polling();
// The game read the clock: the next read is not skipped (see read_keys).
void note_clock_read();
// The snapshot the game last read (the live source keeps it up to date).
uint8_t* last_keys();
// A new run: no key held.
void reset_keyboard();

}  // namespace platform
