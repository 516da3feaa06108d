// Resting on the desktop: a plain sleep of the calling thread.
#include <thread>

#include "platform/run/backend.h"

namespace platform {

void rest_for(std::chrono::steady_clock::duration time) {
  std::this_thread::sleep_for(time);
}

// The system's sleep ends within a few tens of microseconds of its time: the
// room is not needed.
void rest_exactly(std::chrono::steady_clock::duration time,
                  std::chrono::steady_clock::duration /*room*/) {
  std::this_thread::sleep_for(time);
}

std::chrono::steady_clock::duration longest_rest() {
  return std::chrono::milliseconds(8);
}

}  // namespace platform
