// One run's configuration, handed to the platform when it opens and on to
// the backend: the command line's options, the settings file's settings and
// where the game's files live. Read-only once the run starts (what changes is
// the run's state, run_state.h).
#pragma once

#include "platform/files/paths.h"
#include "platform/settings/config.h"
#include "platform/settings/options.h"

namespace platform {

struct RunConfig {
  Options options;
  // The defaults unless the run reads a settings file.
  Settings settings;
  // Empty: every file in the working directory.
  Places places;
};

}  // namespace platform
