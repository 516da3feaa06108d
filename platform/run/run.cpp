// The run: the platform opens on a backend and an event source, keeps the
// game clock and its passes, and stops the run where the command line says
// (--max-ms, --max-frames) or the player closes the window.
#include "platform/run/run.h"

#include <cstdio>
#include <cstring>

namespace platform {
namespace {

// The run's configuration; its options as the run keeps them.
RunConfig current_config;
Options& current_options = current_config.options;
std::unique_ptr<Backend> current_backend;
std::unique_ptr<EventSource> current_events = std::make_unique<LiveSource>();
// The source that handed over, alive until the run ends.
std::unique_ptr<EventSource> retired_events;

uint32_t clock_origin = 0;
uint64_t pass_number = 0;
uint8_t last_snapshot[256];
bool last_call_was_read = false;

// The last open failed because of a demo.
bool refused = false;
// Something the run was asked for failed on the way (see report_run_failure).
bool run_failure = false;
// A replay is stopped at the next wait or message (the window was closed, or
// the demo ran out before the loop began).
bool stop_is_pending = false;
bool loop_has_started = false;

void reset_events() {
  current_events = std::make_unique<LiveSource>();
  retired_events.reset();
  stop_is_pending = false;
  loop_has_started = false;
}

}  // namespace

namespace run {

Backend* backend() {
  return current_backend.get();
}
Options& options() {
  return current_options;
}
EventSource& events() {
  return *current_events;
}
void switch_events(std::unique_ptr<EventSource> next) {
  retired_events = std::move(current_events);
  current_events = std::move(next);
}

void after_wait() {
  if (stop_is_pending && loop_has_started) {
    stop_is_pending = false;
    current_events->stop();
    throw StopRun{};
  }
  if (quit_due()) {
    current_events->stopping_in_wait();
    throw StopRun{};
  }
  take_due_screenshots(true, game_clock());
  current_events->wait_ended();
  if (current_options.have_max_ms && game_clock() >= current_options.max_ms) {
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

uint8_t* last_keys() {
  return last_snapshot;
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

void demo_high_scores(int32_t* table, int count) {
  current_events->high_scores(table, count);
}

void abandon_recording() {
  current_events->abandon_recording();
}

bool replaying_demo() {
  return current_backend && !current_options.replay_file.empty();
}

bool open_with(std::unique_ptr<Backend> chosen, const RunConfig& config) {
  current_config = config;
  const Options& options = config.options;
  const bool bounded_by_demo = !options.replay_file.empty() && !options.replay_then_play;
  if (current_options.headless && !current_options.have_max_ms && !bounded_by_demo) {
    // A headless run without a limit stops after one hour of game clock; a
    // replay ends with its demo.
    current_options.have_max_ms = true;
    current_options.max_ms = 3600u * 1000u;
  }
  std::memset(last_snapshot, 0, sizeof last_snapshot);
  start_script_keys(current_options.script);
  reset_messages();
  pass_number = 0;
  start_audio_output(options);
  reset_events();
  refused = false;
  run_failure = false;
  current_backend = std::move(chosen);
  // A demo that cannot be read or written stops the program before any
  // window opens.
  current_events = make_event_source(current_options);
  if (!current_events) {
    refused = true;
    reset_events();
    current_backend.reset();
    return false;
  }
  if (!current_backend->open(current_config)) {
    // A recording that never started leaves no file behind.
    reset_events();
    current_backend.reset();
    return false;
  }
  if (!current_events->start(current_options)) {
    refused = true;
    reset_events();
    current_backend->close();
    current_backend.reset();
    return false;
  }
  clock_origin = current_events->clock_now();
  return true;
}

void close() {
  std::string error;
  if (!current_events->finish(error)) {
    std::fprintf(stderr, "tidemarrow: %s: cannot write the demo: %s\n",
                 current_options.record_file.c_str(), error.c_str());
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
  return current_options;
}

std::string user_file(const char* name) {
  return user_file(current_config.places, name);
}

uint32_t ticks() {
  if (!current_backend) return 0;
  return current_events->ticks();
}

void sleep_ms(uint32_t ms) {
  last_call_was_read = false;
  if (!current_backend) return;
  current_events->sleep(ms);
}

uint32_t wait_clock(uint32_t start, uint32_t ms) {
  last_call_was_read = false;
  if (!current_backend) return 0;
  return current_events->wait(start, ms);
}

void set_game_clock_origin(uint32_t t0) {
  clock_origin = t0;
}
uint32_t game_clock() {
  if (!current_backend) return 0;
  return current_events->clock_now() - clock_origin;
}

void read_keys(uint8_t state[256]) {
  if (current_backend) current_backend->on_read_keys(last_call_was_read);
  last_call_was_read = true;
  if (!current_backend) {
    std::memcpy(state, last_snapshot, 256);
    return;
  }
  current_events->read_keys(state);
}

bool escape_down() {
  return current_events->escape_down();
}

void begin_pass(uint64_t pass) {
  pass_number = pass;
  last_call_was_read = false;
}
uint64_t current_pass() {
  return pass_number;
}

void end_pass(uint64_t pass) {
  take_due_screenshots(false, pass);
  if (current_options.max_frames && pass >= current_options.max_frames) throw StopRun{};
}

}  // namespace platform
