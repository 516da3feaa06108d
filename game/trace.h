// The trace: one JSON object per pass of the frame function, written after
// the pass, holding what a test needs to follow the game frame by frame.
#pragma once

#include <cstdint>
#include <string>

// Opens the trace `file`; with `real_time`, every line also holds "real_us",
// microseconds of a steady clock at the end of the pass (--trace-real-time).
bool open_trace(const std::string& file, bool real_time = false);
// Writes the record of a finished pass; also takes the pass's sound calls.
void trace_pass(uint64_t pass);
// Closes the trace; false (with one line on stderr naming the file) when any
// of it could not be written.
bool close_trace();
