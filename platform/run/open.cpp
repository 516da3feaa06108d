// Picks the backend the command line asked for, and ends the run (the desktop
// twins of platform/os/web/web.cpp's).
#include "platform/run/open.h"

#include "platform/run/backend.h"
#include "platform/run/run.h"
#include "platform/run/run_config.h"
#include "platform/run/start.h"

namespace platform {

bool open(const Options& options) {
  RunConfig config;
  config.options = options;
  return open(config);
}

bool open(const RunConfig& config) {
  return open_with(config.options.headless ? make_headless_backend() : make_window_backend(),
                   config);
}

// On the desktop the program ends as main returns.
int finish_run(int code) {
  return code;
}

}  // namespace platform
