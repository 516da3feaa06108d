// The program's start and end around the game: the command line, where the
// files are, the settings, the platform brought up and closed again. The
// game's main hands its entry to start().
#pragma once

#include <string>

namespace platform {

// What the run asks of the game besides playing: its trace (--trace,
// --trace-real-time).
struct GameRequests {
  std::string trace_file;  // "": no trace
  bool trace_real_time = false;
};

// The game's entry: plays the game on the open platform and returns the exit
// code (2 when an output it was asked for could not be written).
using GameEntry = int (*)(const GameRequests& requests);

// Reads the command line, finds the data folder and the player's files, reads
// the settings, brings the platform up, runs `game` and closes the platform.
// Returns the program's exit code: 0, 1 when the platform cannot start, 2 for
// a bad option, script or demo, or an output that could not be written.
int start(int argc, char** argv, GameEntry game);

// What main returns: `code`. In the page, where main does not end the run by
// returning, the run ends here with that exit code.
int finish_run(int code);

}  // namespace platform
