// The trace: one JSON object per pass of the frame function, written after
// the pass, holding what a test needs to follow the game frame by frame.
#pragma once

#include <cstdint>
#include <string>

// Begins the trace: a fresh file that takes the name `file` at close_trace.
// With `real_time`, every line also holds "real_us", microseconds of a steady
// clock at the end of the pass (--trace-real-time). False (with one line on
// stderr) when it cannot be made.
bool open_trace(const std::string& file, bool real_time = false);
// Drops the trace begun: whatever had the name keeps it.
void abandon_trace();
// Writes the record of a finished pass; also takes the pass's sound calls.
void trace_pass(uint64_t pass);
// Closes the trace; false (with one line on stderr naming the file) when any
// of it could not be written.
bool close_trace();
