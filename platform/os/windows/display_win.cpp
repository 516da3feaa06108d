// The display on Windows (see display_watch.h): there is always one, and a
// window whose desktop goes away gets the close message like any other.
#include "platform/window/display_watch.h"

namespace platform {

bool display_named() {
  return true;
}

void stop_when_display_lost() {}

}  // namespace platform
