// SIGINT, SIGTERM and SIGHUP ask the game to quit (see signals.h).
#include <signal.h>

#include <atomic>
#include <initializer_list>

#include "platform/run/signals.h"

namespace platform {
namespace {

std::atomic<bool> requested{false};
bool installed = false;
static_assert(std::atomic<bool>::is_always_lock_free);

// Notes the request; from now on every one of the three signals takes its
// default course, so a second one while the game shuts down ends it at once.
extern "C" void on_quit_signal(int) {
  requested.store(true);
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) signal(signal_number, SIG_DFL);
}

}  // namespace

void install_quit_handlers() {
  if (installed) return;
  installed = true;
  struct sigaction action {};
  action.sa_handler = on_quit_signal;
  // The other two wait while the handler runs, so that a second request
  // arriving with the first finds the default course already in place.
  sigemptyset(&action.sa_mask);
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP})
    sigaddset(&action.sa_mask, signal_number);
  action.sa_flags = SA_RESTART;
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP})
    sigaction(signal_number, &action, nullptr);
}

bool quit_signalled() {
  return requested.load();
}

}  // namespace platform
