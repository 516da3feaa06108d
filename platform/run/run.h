// The run's pieces the platform's own files share: the open backend, the
// run's options, the event source in use, the stop conditions at the end of
// every wait, the keyboard's last snapshot, and the messages, script keys,
// screenshots and audio output stage that the run starts and ends.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/run/backend.h"
#include "platform/run/event_source.h"

namespace platform::run {

// The backend while the platform is open, else nullptr.
Backend* backend();
Options& options();
EventSource& events();
// `next` takes the input over at once; the source that hands over stays
// alive until the run ends, so that it can finish the call it is in.
void switch_events(std::unique_ptr<EventSource> next);

// The end of every wait: a stop pending, a quit, the screenshots due by the
// game clock and --max-ms.
void after_wait();
// A replay that was stopped before the game's loop began: the run stops at
// the next wait once the loop runs, or at the loop's first message.
void stop_at_next_wait();
bool stop_pending();
void clear_stop_pending();
bool loop_started();
void note_loop_started();

// The keyboard snapshot the game last read.
uint8_t* last_keys();

}  // namespace platform::run

namespace platform {

// The message queue (messages.cpp).
void reset_messages();
Message take_queued_message();
// The game's own posts are taken out in step with a replay's messages.
void drop_posted_message(Message message);

// The script's keys (script_keys.cpp): start_script_keys orders the run's
// script; script_keys applies what fell due by the game clock and pass.
void start_script_keys(const std::vector<ScriptEvent>& script);
void script_keys(uint8_t state[256]);

// Screenshots asked for on the command line (screenshots.cpp), by game clock
// or after a pass.
void take_due_screenshots(bool by_clock, uint64_t now);

// The audio output stage (audio_output.cpp).
void start_audio_output(const Options& options);
void forget_mixer();

}  // namespace platform
