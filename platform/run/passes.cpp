// The passes of the game's frame function: the screenshots after a pass and
// the --max-frames stop.
#include "platform/run/passes.h"

#include "platform/files/screenshots.h"
#include "platform/run/keyboard.h"
#include "platform/run/run_state.h"

namespace platform {
namespace {

uint64_t pass_number = 0;

}  // namespace

void begin_pass(uint64_t pass) {
  pass_number = pass;
  end_polling();
}
uint64_t current_pass() {
  return pass_number;
}

void end_pass(uint64_t pass) {
  take_due_screenshots(false, pass);
  const uint64_t max_frames = run_state().max_frames;
  if (max_frames && pass >= max_frames) throw StopRun{};
}

void reset_passes() {
  pass_number = 0;
}

}  // namespace platform
