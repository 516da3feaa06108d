// Picks the backend the command line asked for.
#include "platform/backend.h"

namespace platform {

bool open(const Options& options) {
  return open_with(options.headless ? make_headless_backend() : make_window_backend(), options);
}

}  // namespace platform
