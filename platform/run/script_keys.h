// The key script's keys (--script): what it holds down at each keyboard read.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/run/script.h"

namespace platform {

// Orders the run's script (kept by the caller until the run ends).
void start_script_keys(const std::vector<ScriptEvent>& script);
// Applies what fell due by the game clock and pass, and copies the held keys
// into `state`.
void script_keys(uint8_t state[256]);

}  // namespace platform
