// One run's configuration, handed to the platform when it opens and on to
// the backend: the command line's options, the settings file's settings and
// where the game's files live.
#pragma once

#include "platform/files/paths.h"
#include "platform/run/platform.h"
#include "platform/settings/config.h"

namespace platform {

struct RunConfig {
  Options options;
  // The defaults unless the run reads a settings file.
  Settings settings;
  // Empty: every file in the working directory.
  Places places;
};

// Brings the chosen backend up on `config`. Returns false, with one line on
// stderr, when the window backend has no display to open.
bool open(const RunConfig& config);

// The configuration the platform was opened with (its options as the run
// keeps them: a demo's seed, the headless time limit).
const RunConfig& run_config();

}  // namespace platform
