// The trace: one JSON object per pass of the frame function, written after
// the pass, holding what a test needs to follow the game frame by frame.
#pragma once

#include <cstdint>
#include <string>

bool open_trace(const std::string& file);
// Writes the record of a finished pass; also takes the pass's sound calls.
void trace_pass(uint64_t pass);
// Closes the trace; false (with one line on stderr naming the file) when any
// of it could not be written.
bool close_trace();
