// The page's touch controls (web/touch.js) call in here: a button going down
// or up holds or lets go of one of the game's controls, by its number in the
// settings' order (sail left 0, sail right 1, aim left 2, aim right 3, fire 4,
// depth charge 5, next 6, quit 7). Returns 0 when it could not be queued.
#include <emscripten.h>

#include "platform/window/touch_controls.h"

extern "C" EMSCRIPTEN_KEEPALIVE int tm_touch_control(int control, int down) {
  return platform::push_touch_control(control, down != 0) ? 1 : 0;
}
