// Ctrl+C, Ctrl+Break and the console window closing ask the game to quit (see
// signals.h). The console's handler runs on a thread of its own: it only
// notes the request; a second one while the game shuts down ends it at once.
#include <windows.h>

#include <atomic>
#include <cstdlib>

#include "platform/run/signals.h"

namespace platform {
namespace {

std::atomic<bool> requested{false};
bool installed = false;

BOOL WINAPI on_console_event(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      if (requested.exchange(true)) std::_Exit(130);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void install_quit_handlers() {
  if (installed) return;
  installed = true;
  SetConsoleCtrlHandler(on_console_event, TRUE);
}

bool quit_signalled() {
  return requested.load();
}

}  // namespace platform
