// The game's spine: start-up, the frame function that walks the game through
// its states, shutdown, the sound bank, and the message loop.
#pragma once

int game_init();
int run_frame();
int game_shutdown();
int load_sound_bank();
// The entry point's body: the message loop around game_init, run_frame and
// game_shutdown. Returns the exit code.
int game_main();
