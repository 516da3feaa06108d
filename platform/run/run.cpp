// The run: the platform opens on a backend and an event source, and stops the
// run where the command line says (--max-ms, --max-frames) or the player
// closes the window.
#include "platform/run/run.h"

#include <cstdio>

#include "platform/files/audio_output.h"
#include "platform/files/screenshots.h"
#include "platform/run/backend.h"
#include "platform/run/clock.h"
#include "platform/run/event_source.h"
#include "platform/run/keyboard.h"
#include "platform/run/messages.h"
#include "platform/run/passes.h"
#include "platform/run/run_config.h"
#include "platform/run/run_state.h"
#include "platform/run/script_keys.h"
#include "platform/run/signals.h"

namespace platform {
namespace {

// The run's configuration, as it was given: read-only while the run goes.
RunConfig current_config;
std::unique_ptr<Backend> current_backend;
std::unique_ptr<EventSource> current_events = std::make_unique<LiveSource>();
// The source that handed over, alive until the run ends.
std::unique_ptr<EventSource> retired_events;

// The last open failed because of a demo.
bool refused = false;
// Something the run was asked for failed on the way (see report_run_failure).
bool run_failure = false;
// A replay is stopped at the next wait or message (the window was closed, or
// the demo ran out before the loop began).
bool stop_is_pending = false;
bool loop_has_started = false;
// A replay handed the game over to the player (--replay-then-play).
bool handed_over = false;

void reset_events() {
  current_events = std::make_unique<LiveSource>();
  retired_events.reset();
  handed_over = false;
  stop_is_pending = false;
  loop_has_started = false;
}

}  // namespace

namespace run {

Backend* backend() {
  return current_backend.get();
}
EventSource& events() {
  return *current_events;
}
void switch_events(std::unique_ptr<EventSource> next) {
  retired_events = std::move(current_events);
  current_events = std::move(next);
  handed_over = true;
}
bool events_handed_over() {
  return handed_over;
}
bool replay_has_the_keys() {
  return !current_config.options.replay_file.empty() && !handed_over;
}

void after_wait() {
  if (stop_is_pending && loop_has_started) {
    stop_is_pending = false;
    current_events->stop();
    throw StopRun{};
  }
  // Headless, a quit signal (SIGTERM, SIGINT, SIGHUP, Ctrl+C) stops the run
  // at its next wait as --max-ms does, through the normal shutdown; the
  // window turns it into the close box's message instead.
  if (quit_due() || (current_config.options.headless && quit_signalled())) {
    current_events->stopping_in_wait();
    throw StopRun{};
  }
  take_due_screenshots(true, game_clock());
  current_events->wait_ended();
  const std::optional<uint32_t>& max_ms = run_state().max_ms;
  if (max_ms && game_clock() >= *max_ms) {
    current_events->stopping_in_wait();
    throw StopRun{};
  }
}

void stop_at_next_wait() {
  stop_is_pending = true;
}
bool stop_pending() {
  return stop_is_pending;
}
void clear_stop_pending() {
  stop_is_pending = false;
}
bool loop_started() {
  return loop_has_started;
}
void note_loop_started() {
  loop_has_started = true;
}

}  // namespace run

bool demo_refused() {
  return refused;
}

void report_run_failure() {
  run_failure = true;
}

bool run_failed() {
  return run_failure;
}

bool open_with(std::unique_ptr<Backend> chosen, const RunConfig& config) {
  current_config = config;
  const Options& options = current_config.options;
  // Headless runs stop on a quit signal too (see after_wait); from before
  // any of their files is begun.
  if (options.headless) install_quit_handlers();
  begin_run_state(options);
  reset_keyboard();
  start_script_keys(options.script);
  reset_messages();
  reset_passes();
  start_audio_output(options.volume, options.mute);
  reset_events();
  refused = false;
  run_failure = false;
  current_backend = std::move(chosen);
  // A demo that cannot be read or written stops the program before any
  // window opens.
  current_events = make_event_source(options);
  if (!current_events) {
    refused = true;
    reset_events();
    current_backend.reset();
    return false;
  }
  if (!current_backend->open(current_config)) {
    // A recording that never started leaves no file behind. An output the
    // backend could not make is refused as a demo is (exit 2).
    refused = run_failure;
    reset_events();
    current_backend.reset();
    return false;
  }
  if (!current_events->start(options)) {
    refused = true;
    reset_events();
    current_backend->close();
    current_backend.reset();
    return false;
  }
  set_game_clock_origin(current_events->clock_now());
  return true;
}

void close() {
  std::string error;
  if (!current_events->finish(error)) {
    std::fprintf(stderr, "tidemarrow: %s: cannot write the demo: %s\n",
                 current_config.options.record_file.c_str(), error.c_str());
    report_run_failure();
  }
  reset_events();
  if (current_backend) {
    current_backend->close_audio();
    current_backend->close();
  }
  current_backend.reset();
  forget_mixer();
}

const RunConfig& run_config() {
  return current_config;
}
const Options& options() {
  return current_config.options;
}

std::string user_file(const char* name) {
  return user_file(current_config.places, name);
}

}  // namespace platform
