// Requests to quit from outside the window: Ctrl+C, the terminal closing, a
// polite kill. The handlers only note the request; the window backend turns
// it into the close box's message at its next look at the events, so the game
// ends through its normal shutdown. A second request while that runs ends
// the program at once.
#pragma once

namespace platform {

// Installs the handlers (once; later calls do nothing).
void install_quit_handlers();
// True once a request has arrived.
bool quit_signalled();

}  // namespace platform
