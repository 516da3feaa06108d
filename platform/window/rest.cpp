// Resting on the desktop: a plain sleep of the calling thread.
#include <thread>

#include "platform/run/backend.h"

namespace platform {

void rest_for(std::chrono::steady_clock::duration time) {
  std::this_thread::sleep_for(time);
}

}  // namespace platform
