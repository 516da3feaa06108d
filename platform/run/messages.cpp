// The window's messages as the game's loop takes them, one at a time, and
// quitting from anywhere.
#include "platform/run/messages.h"

#include <chrono>
#include <deque>

#include "platform/run/backend.h"
#include "platform/run/event_source.h"
#include "platform/run/run.h"

namespace platform {
namespace {

std::deque<Message> messages;

// Quitting from anywhere. The close box's message is taken by the game's loop
// once a pass, every 33 ms in a level; while the game sits in a screen or a
// long wait, the loop does not turn. So once a close is queued (or a signal,
// which the backend turns into one) and the loop has not turned for this
// long, the next wait stops the run instead, and the entry point shuts down
// as after --max-ms. A screen that has held the game for longer stops at once.
using SteadyClock = std::chrono::steady_clock;
constexpr auto kQuitGrace = std::chrono::milliseconds(100);
bool quit_requested = false;
SteadyClock::time_point last_peek_at{};

}  // namespace

void reset_messages() {
  messages.clear();
  quit_requested = false;
  last_peek_at = {};
}

Message take_queued_message() {
  Message m = Message::none;
  if (!messages.empty()) {
    m = messages.front();
    messages.pop_front();
  }
  return m;
}

void drop_posted_message(Message message) {
  if ((message == Message::destroy || message == Message::quit) && !messages.empty() &&
      messages.front() == message)
    messages.pop_front();
}

bool quit_due() {
  if (!quit_requested) return false;
  return SteadyClock::now() - last_peek_at >= kQuitGrace;
}

Message peek_message() {
  run::note_loop_started();
  last_peek_at = SteadyClock::now();
  if (Backend* backend = run::backend()) backend->pump();
  return run::events().take_message();
}

void queue_message(Message message) {
  if (!run::events().accept_message(message)) return;
  // The close box is one message however often it is clicked before the
  // loop takes it.
  if (message == Message::close) {
    quit_requested = true;
    for (Message m : messages)
      if (m == Message::close) return;
  }
  messages.push_back(message);
}

void post_destroy() {
  messages.push_back(Message::destroy);
}
void post_quit() {
  messages.push_back(Message::quit);
}

}  // namespace platform
