// The window's messages as the game's message loop takes them, one at a time,
// and quitting from anywhere.
#pragma once

namespace platform {

// Window messages as the game's message loop sees them, one at a time.
enum class Message { none, close, destroy, quit };

// Takes at most one waiting message (pumping the window's events first).
Message peek_message();
// PostMessage(WM_DESTROY) and PostQuitMessage(0).
void post_destroy();
void post_quit();

// --- The platform's own ---------------------------------------------------------
// Queues a window message for the game's loop (the backends call it).
void queue_message(Message message);
// True once a close is queued and the game's loop has not turned for a while
// (the game sits in a screen): the backend's waits return at once, and the
// next one stops the run.
bool quit_due();
// A new run: no message waits.
void reset_messages();
Message take_queued_message();
// The game's own posts are taken out in step with a replay's messages.
void drop_posted_message(Message message);

}  // namespace platform
