// The display the window lives on: whether one is named at all, and what
// happens when it goes away mid-game (the X server killed, the connection
// cut). Twins per system: os/posix/display_posix.cpp, os/windows/
// display_win.cpp, and the browser's in os/web/web.cpp.
#pragma once

namespace platform {

// False when the system names no display the window could open on (on a
// desktop without X11 or Wayland: neither DISPLAY nor WAYLAND_DISPLAY set,
// and no SDL_VIDEODRIVER asked for). Looked at before the video starts, so
// that the game's one line is the only one.
bool display_named();

// From now on, a display connection that breaks ends the program at once:
// one line of the game's, the unfinished files it was writing removed (what
// had their names keeps them), exit code 1, and none of the teardown that
// would wait on the dead connection for ever.
void stop_when_display_lost();

}  // namespace platform
