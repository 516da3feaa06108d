// What the game tells a demo being recorded or replayed (--record, --replay).
#pragma once

#include <cstdint>

namespace platform {

// The high-score table the game starts from belongs to a demo: the game hands
// it over once it has read it. Recording, it goes into the demo; replaying,
// the recorded table is put in its place.
void demo_high_scores(int32_t* table, int count);
// True for the whole of a --replay run: the game then leaves the player's
// files (the high-score table) as they are.
bool replaying_demo();
// The run failed before the game began (the trace cannot be written): the
// recording is dropped, and a demo that had its name stays as it was.
void abandon_recording();

}  // namespace platform
