// What the run changes as it goes, apart from its configuration (which is
// read-only once the run starts): the seed in use, the stop limits in force
// and the screenshots taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

struct Options;

struct RunState {
  // The seed of the game's random numbers: --seed, a replayed demo's, or a
  // recording's first clock reading. None: the game seeds from the clock.
  std::optional<uint32_t> seed;
  // The stop limits in force: --max-frames (0: none), and --max-ms or the
  // hour of game clock a headless run without a limit stops after.
  uint64_t max_frames = 0;
  std::optional<uint32_t> max_ms;
  // Which of the command line's screenshots (by their place in it) are taken.
  std::vector<bool> screenshots_taken;

  bool screenshot_taken(std::size_t index) const {
    return index < screenshots_taken.size() && screenshots_taken[index];
  }
};

const RunState& run_state();

// --- The platform's own ---------------------------------------------------------
// A new run's state, from its options.
void begin_run_state(const Options& options);
// The demo's seed (a replay), or the first clock reading (a recording
// without --seed).
void use_seed(uint32_t seed);
void note_screenshot_taken(std::size_t index);

}  // namespace platform
