// The passes of the game's frame function, and the stop that ends the run
// wherever the game is.
#pragma once

#include <cstdint>

namespace platform {

// Thrown out of any wait when --max-frames or --max-ms says the run is over;
// the game's loop catches it and runs the shutdown sequence.
struct StopRun {};

// The message loop tells the platform which pass is running (from 1).
void begin_pass(uint64_t pass);
uint64_t current_pass();
// After pass `pass` completed: takes pass screenshots, stops at --max-frames.
void end_pass(uint64_t pass);

// --- The platform's own ---------------------------------------------------------
// A new run: no pass has begun.
void reset_passes();

}  // namespace platform
