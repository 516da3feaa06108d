// Choosing the run's event source when the platform opens.
#include "platform/run/event_source.h"

#include "platform/settings/options.h"

namespace platform {

std::unique_ptr<EventSource> make_event_source(const Options& options) {
  if (!options.replay_file.empty()) return make_replaying_source(options.replay_file, options);
  if (!options.record_file.empty()) return make_recording_source(options.record_file);
  return std::make_unique<LiveSource>();
}

}  // namespace platform
