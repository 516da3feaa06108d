// What the game tells a demo, passed to the run's event source.
#include "platform/run/demo_hooks.h"

#include "platform/run/event_source.h"
#include "platform/run/run.h"
#include "platform/run/run_config.h"

namespace platform {

void demo_high_scores(int32_t* table, int count) {
  run::events().high_scores(table, count);
}

void abandon_recording() {
  run::events().abandon_recording();
}

bool replaying_demo() {
  return run::backend() && !run_config().options.replay_file.empty() && !run::events_handed_over();
}

}  // namespace platform
