// What the run changes as it goes: the seed in use, the stop limits in force
// and the screenshots taken.
#include "platform/run/run_state.h"

#include "platform/settings/options.h"

namespace platform {
namespace {

RunState state;

}  // namespace

const RunState& run_state() {
  return state;
}

void begin_run_state(const Options& options) {
  state = RunState();
  if (options.have_seed) state.seed = options.seed;
  state.max_frames = options.max_frames;
  if (options.have_max_ms) {
    state.max_ms = options.max_ms;
  } else if (options.headless && (options.replay_file.empty() || options.replay_then_play)) {
    // A headless run without a limit stops after one hour of game clock; a
    // replay ends with its demo.
    state.max_ms = 3600u * 1000u;
  }
  state.screenshots_taken.assign(options.screenshots.size(), false);
}

void use_seed(uint32_t seed) {
  state.seed = seed;
}

void note_screenshot_taken(std::size_t index) {
  if (index < state.screenshots_taken.size()) state.screenshots_taken[index] = true;
}

}  // namespace platform
