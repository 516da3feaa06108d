// The key script's keys (--script): what it holds down at each keyboard read.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/run/script.h"

namespace platform {

// Orders the run's script (kept by the caller until the run ends).
void start_script_keys(const std::vector<ScriptEvent>& script);
// Applies what fell due by the game clock and pass, and copies the held keys
// into `state`.
void script_keys(uint8_t state[256]);
// The game clock at which the script next changes what it holds (an event
// by the clock, or the up of a tap); none when nothing more is due by the
// clock.
std::optional<uint32_t> next_script_change();

}  // namespace platform
