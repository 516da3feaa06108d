// The game's spine: start-up, the frame function that walks the game through
// its states, shutdown, the sound bank, and the message loop.
#pragma once

#include <cstdint>

namespace platform {
struct GameRequests;
}

int game_init();
int run_frame();
int game_shutdown();
int load_sound_bank();
// The message loop: at most one window message a pass, then one run_frame,
// until the quit message. Returns the number of passes run.
uint64_t run_message_loop();
// The entry point's body: the message loop around game_init, run_frame and
// game_shutdown. Returns the exit code.
int game_main();
// The game as the platform's start runs it: game_main with the trace asked
// for. Returns the exit code (2 when the trace cannot be written whole).
int play_game(const platform::GameRequests& requests);
