// The display on POSIX desktops (see display_watch.h). X11 reports a broken
// connection to its I/O error handler and then exits through the program's
// exit handlers, where SDL's teardown waits on the dead connection; the
// handler set here ends the program itself first. libX11 is the one SDL has
// already loaded: looked up, not linked, so the game still starts on a
// system without it.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/files/files.h"
#include "platform/window/display_watch.h"

namespace platform {
namespace {

bool named(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

// Xlib's handler type: int (*)(Display*).
extern "C" int on_display_lost(void*) {
  static const char kLine[] = "tidemarrow: the display went away; the game stops\n";
  [[maybe_unused]] const ssize_t written = ::write(2, kLine, sizeof kLine - 1);
  abandon_unfinished_files();
  ::_exit(1);
}

}  // namespace

bool display_named() {
  return named("DISPLAY") || named("WAYLAND_DISPLAY") || named("SDL_VIDEODRIVER");
}

void stop_when_display_lost() {
  void* x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!x11) return;  // not on X11
  using Handler = int (*)(void*);
  using SetHandler = Handler (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(::dlsym(x11, "XSetIOErrorHandler")))
    set(on_display_lost);
  ::dlclose(x11);  // still loaded by SDL: only this reference goes
}

}  // namespace platform
