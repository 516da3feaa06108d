// The platform's common half: the message queue, the script's keys, the game
// clock, the stop conditions and screenshots of the command line, demos
// (recording what the game reads, replaying it), and the audio output stage.
// Each backend supplies the clock, events and devices.
#include <SDL.h>
// The browser build saves no pictures (TM_NO_PNG): its page is the screen.
#ifndef TM_NO_PNG
#include <SDL_image.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "platform/backend.h"
#include "platform/demo.h"

namespace platform {
namespace {

Options current_options;
std::unique_ptr<Backend> backend;
std::deque<Message> messages;

uint32_t clock_origin = 0;
uint64_t pass_number = 0;

// The script: what it holds down now, the next events and the pending ups
// of taps.
uint8_t script_keys[256];
// The script's events by when they fall due, one list per kind of time
// (indices into the script, ordered by time, then by line), and how far each
// list has been applied: a read costs only the events it applies, however
// long the script.
std::vector<size_t> script_by_ms, script_by_pass;
size_t script_ms_next = 0, script_pass_next = 0;
std::vector<size_t> script_due;  // this read's events, in the script's order
struct PendingUp {
  uint32_t due;  // game clock
  uint8_t key;
};
std::deque<PendingUp> pending_ups;
uint8_t last_snapshot[256];
bool last_call_was_read = false;

// The visible surface.
const uint16_t* visible = nullptr;
int visible_pitch = 0, visible_width = 0, visible_height = 0;
std::atomic<bool> visible_changed{false};

// Demos. Recording, every clock reading the game sees, every snapshot, every
// Escape query and every message the loop takes go to the writer; replaying,
// they come from the demo instead of the backend and the script. The replay
// ends when the game asks for more than the demo holds: the run stops, or
// with --replay-then-play the clock and keyboard go live from there on.
enum class DemoMode { off, record, replay, finished };
DemoMode demo_mode = DemoMode::off;
std::unique_ptr<demo::Writer> recorder;
demo::Demo replayed;
std::unique_ptr<demo::Cursor> cursor;
bool refused = false;
// Something the run was asked for failed on the way (see report_run_failure).
bool run_failure = false;
// The last reading the game saw; while a demo records or replays, the game
// clock (trace, --max-ms, screenshots, script) is taken from it, so that
// recording and replay agree whatever the backend's clock does meanwhile.
uint32_t seen_clock = 0;
// Added to the backend's readings: 0, or after a hand-over what makes the
// live clock continue from the last replayed reading.
uint32_t clock_offset = 0;
// Replay pacing: the backend's reading when the demo's first reading was
// replayed; each wait then lasts until the backend has moved as far.
bool pace_started = false;
uint32_t pace_backend_base = 0, pace_demo_base = 0;
// Replayed readings in a row that did not move the clock.
uint64_t stalled_readings = 0;
// A replay is stopped at the next wait or message (the window was closed, or
// the demo ran out before the loop began).
bool stop_pending = false;
bool loop_started = false;
// One pacing step at most, so that an odd gap in a demo (a suspended machine)
// does not stall the replay.
constexpr uint32_t kMaxPaceStep = 5000;

// The audio output stage.
MixCallback mixer = nullptr;
void* mixer_user = nullptr;
std::atomic<int> volume{100};
std::atomic<bool> muted{false};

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

void take_due_screenshots_ms() {
  const uint32_t now = game_clock();
  for (auto& shot : current_options.screenshots) {
    if (!shot.done && shot.at_ms && now >= shot.at) {
      shot.done = true;
      // Asked for on the command line: a failure ends the run with exit 2.
      if (!save_screenshot(shot.file)) report_run_failure();
    }
  }
}

void demo_ran_out();

// The end of every wait: a stopped replay, screenshots by game clock, and the
// --max-ms stop.
void after_wait() {
  if (stop_pending && loop_started) {
    stop_pending = false;
    demo_mode = DemoMode::finished;
    throw StopRun{};
  }
  if (quit_due()) {
    if (demo_mode == DemoMode::record) recorder->stopped_in_wait();
    throw StopRun{};
  }
  take_due_screenshots_ms();
  // A recording stopped at the end of this wait ends here too, the pass cut
  // short as it was.
  if (demo_mode == DemoMode::replay && replayed.stopped_in_wait && cursor->clock_done())
    demo_ran_out();
  if (current_options.have_max_ms && game_clock() >= current_options.max_ms) {
    if (demo_mode == DemoMode::record) recorder->stopped_in_wait();
    throw StopRun{};
  }
}

void apply_script() {
  const uint32_t now = game_clock();
  // The taps' ups fall due in the order they were made (the clock never
  // goes back): only the due ones are looked at.
  while (!pending_ups.empty() && now >= pending_ups.front().due) {
    script_keys[pending_ups.front().key] = 0;
    pending_ups.pop_front();
  }
  const auto& script = current_options.script;
  script_due.clear();
  while (script_ms_next < script_by_ms.size() && now >= script[script_by_ms[script_ms_next]].at)
    script_due.push_back(script_by_ms[script_ms_next++]);
  while (script_pass_next < script_by_pass.size() &&
         pass_number >= script[script_by_pass[script_pass_next]].at)
    script_due.push_back(script_by_pass[script_pass_next++]);
  // Events due at the same read apply in the script's order.
  std::sort(script_due.begin(), script_due.end());
  for (const size_t i : script_due) {
    const ScriptEvent& e = script[i];
    switch (e.action) {
      case ScriptEvent::Action::down:
        script_keys[e.key] = 0x80;
        break;
      case ScriptEvent::Action::up:
        script_keys[e.key] = 0;
        break;
      case ScriptEvent::Action::tap:
        script_keys[e.key] = 0x80;
        pending_ups.push_back({now + 60, e.key});
        break;
    }
  }
}

// The backend's clock as the game sees it.
uint32_t live_clock() {
  return backend->ticks() + clock_offset;
}

// A live reading; recorded when a demo is being made.
uint32_t take_reading() {
  const uint32_t reading = live_clock();
  if (demo_mode == DemoMode::record) {
    recorder->clock(reading);
    seen_clock = reading;
  }
  return reading;
}

// From here on the player has the keyboard and the clock: the backend's clock
// continues from the last replayed reading.
void hand_over() {
  clock_offset = seen_clock - backend->ticks();
  demo_mode = DemoMode::off;
}

// The game asked for more than the demo holds.
void demo_ran_out() {
  if (current_options.replay_then_play) {
    hand_over();
    return;
  }
  demo_mode = DemoMode::finished;
  // The loop catches the stop; before it starts (never with a demo the game
  // made) the first message ends the run instead.
  if (loop_started) throw StopRun{};
  stop_pending = true;
}

// A demo whose clock the game could not have read: the replay stops there,
// and the program exits 2 once the game has shut down.
void refuse_replay(const char* what) {
  std::fprintf(stderr, "tidemarrow: %s\n",
               demo::refusal(current_options.replay_file, what).c_str());
  report_run_failure();
  demo_mode = DemoMode::finished;
  if (loop_started) throw StopRun{};
  stop_pending = true;
}

// The next replayed reading; false when the demo ran out and the game goes on
// live (or the run is over).
bool replay_reading(uint32_t& reading) {
  if (demo_mode != DemoMode::replay) return false;
  if (!cursor->next_clock(reading)) {
    demo_ran_out();
    return false;
  }
  // The clock never runs backwards, and the game cannot read it this many
  // times within one millisecond: such a demo would keep a wait spinning.
  const uint32_t step = reading - seen_clock;
  if (step >= 0x80000000u) {
    refuse_replay("damaged (its clock runs backwards)");
    return false;
  }
  stalled_readings = step == 0 ? stalled_readings + 1 : 0;
  if (stalled_readings > demo::kMaxReadingsPerMs) {
    refuse_replay("damaged (its clock stops)");
    return false;
  }
  if (!pace_started) {
    pace_started = true;
    pace_backend_base = backend->ticks();
    pace_demo_base = reading;
  }
  seen_clock = reading;
  return true;
}

// A replayed wait lasts until the backend's clock has moved as far from the
// start of the replay as the demo's: real time in the window, the virtual
// clock (and its sound) headless. The window is shown meanwhile either way.
void pace_to(uint32_t reading) {
  const uint32_t due = pace_backend_base + (reading - pace_demo_base);
  const auto ahead = static_cast<int32_t>(due - backend->ticks());
  uint32_t left = ahead > 0 ? std::min(static_cast<uint32_t>(ahead), kMaxPaceStep) : 0;
  do {
    const uint32_t step = std::min<uint32_t>(left, 100);
    backend->sleep(step);
    left -= step;
  } while (left > 0 && !stop_pending);
}

bool open_recording(const std::string& file) {
  recorder = std::make_unique<demo::Writer>();
  std::string error;
  if (!recorder->create(file, error)) {
    std::fprintf(stderr, "tidemarrow: %s: cannot write the demo: %s\n", file.c_str(),
                 error.c_str());
    recorder.reset();
    return false;
  }
  return true;
}

// The header goes out once the backend runs: the seed is the clock's first
// reading unless --seed gave one, and the game is told to use it.
bool start_recording() {
  seen_clock = live_clock();
  if (!current_options.have_seed) {
    current_options.have_seed = true;
    current_options.seed = seen_clock;
  }
  demo::Header header;
  header.game_version = demo::game_version();
  header.data_checksum = demo::data_checksum(".");
  header.seed = current_options.seed;
  header.flags = current_options.headless ? demo::kRecordedHeadless : 0;
  if (!recorder->write_header(header)) {
    std::fprintf(stderr, "tidemarrow: %s: cannot write the demo\n",
                 current_options.record_file.c_str());
    return false;
  }
  demo_mode = DemoMode::record;
  return true;
}

bool open_replay(const std::string& file) {
  std::string detail;
  if (demo::load(file, replayed, detail) != demo::Verdict::ok) {
    std::fprintf(stderr, "tidemarrow: %s\n", demo::refusal(file, detail).c_str());
    return false;
  }
  if (replayed.header.data_checksum != demo::data_checksum(".")) {
    std::fprintf(stderr,
                 "tidemarrow: %s: recorded with other pictures or sounds; the replay may "
                 "differ\n",
                 file.c_str());
  }
  // The demo holds the seed and the keys: --seed and the script stand aside
  // (the script takes over after a hand-over).
  current_options.have_seed = true;
  current_options.seed = replayed.header.seed;
  cursor = std::make_unique<demo::Cursor>(replayed);
  demo::Cursor(replayed).next_clock(seen_clock);  // the first reading
  demo_mode = DemoMode::replay;
  return true;
}

// A recording that never started leaves no file behind, and whatever had the
// demo's name stays as it was.
void discard_recording() {
  recorder.reset();
}

void reset_demo() {
  demo_mode = DemoMode::off;
  recorder.reset();
  cursor.reset();
  replayed = demo::Demo{};
  seen_clock = 0;
  clock_offset = 0;
  pace_started = false;
  stalled_readings = 0;
  stop_pending = false;
  loop_started = false;
}

}  // namespace

bool demo_refused() {
  return refused;
}

bool quit_due() {
  if (!quit_requested) return false;
  return SteadyClock::now() - last_peek_at >= kQuitGrace;
}

void report_run_failure() {
  run_failure = true;
}

bool run_failed() {
  return run_failure;
}

void demo_high_scores(int32_t* table, int count) {
  if (demo_mode == DemoMode::record) {
    recorder->high_scores(table, count);
  } else if (!current_options.replay_file.empty() && replayed.has_high_scores) {
    for (int i = 0; i < count; ++i) {
      const auto slot = static_cast<size_t>(i);
      table[i] = slot < replayed.high_scores.size() ? replayed.high_scores[slot] : 0;
    }
  }
}

void abandon_recording() {
  if (demo_mode == DemoMode::record) demo_mode = DemoMode::off;
  recorder.reset();
}

bool replaying_demo() {
  return backend && !current_options.replay_file.empty();
}

bool open_with(std::unique_ptr<Backend> chosen, const Options& options) {
  current_options = options;
  const bool bounded_by_demo = !options.replay_file.empty() && !options.replay_then_play;
  if (current_options.headless && !current_options.have_max_ms && !bounded_by_demo) {
    // A headless run without a limit stops after one hour of game clock; a
    // replay ends with its demo.
    current_options.have_max_ms = true;
    current_options.max_ms = 3600u * 1000u;
  }
  std::memset(script_keys, 0, sizeof script_keys);
  std::memset(last_snapshot, 0, sizeof last_snapshot);
  script_by_ms.clear();
  script_by_pass.clear();
  for (size_t i = 0; i < current_options.script.size(); ++i)
    (current_options.script[i].when == ScriptEvent::When::frame ? script_by_pass : script_by_ms)
        .push_back(i);
  const auto by_time = [](size_t a, size_t b) {
    return current_options.script[a].at < current_options.script[b].at;
  };
  std::stable_sort(script_by_ms.begin(), script_by_ms.end(), by_time);
  std::stable_sort(script_by_pass.begin(), script_by_pass.end(), by_time);
  script_ms_next = script_pass_next = 0;
  pending_ups.clear();
  messages.clear();
  quit_requested = false;
  last_peek_at = {};
  pass_number = 0;
  volume = options.volume;
  muted = options.mute;
  reset_demo();
  refused = false;
  run_failure = false;
  backend = std::move(chosen);
  // A demo that cannot be read or written stops the program before any
  // window opens.
  if ((!current_options.replay_file.empty() && !open_replay(current_options.replay_file)) ||
      (!current_options.record_file.empty() && !open_recording(current_options.record_file))) {
    refused = true;
    reset_demo();
    backend.reset();
    return false;
  }
  if (!backend->open(current_options)) {
    discard_recording();
    reset_demo();
    backend.reset();
    return false;
  }
  if (recorder && !start_recording()) {
    refused = true;
    discard_recording();
    reset_demo();
    backend->close();
    backend.reset();
    return false;
  }
  clock_origin = demo_mode == DemoMode::off ? backend->ticks() : seen_clock;
  return true;
}

void close() {
  std::string error;
  if (recorder && !recorder->finish(error)) {
    std::fprintf(stderr, "tidemarrow: %s: cannot write the demo: %s\n",
                 current_options.record_file.c_str(), error.c_str());
    report_run_failure();
  }
  reset_demo();
  if (backend) {
    backend->close_audio();
    backend->close();
  }
  backend.reset();
  mixer = nullptr;
}

bool is_headless() {
  return current_options.headless;
}
const Options& options() {
  return current_options;
}

uint32_t ticks() {
  if (!backend) return 0;
  if (demo_mode == DemoMode::finished) return seen_clock;
  uint32_t reading = 0;
  if (replay_reading(reading)) return reading;
  if (demo_mode == DemoMode::finished) return seen_clock;
  return take_reading();
}

void sleep_ms(uint32_t ms) {
  last_call_was_read = false;
  if (!backend || demo_mode == DemoMode::finished) return;
  uint32_t reading = 0;
  if (replay_reading(reading)) {
    pace_to(reading);
  } else if (demo_mode != DemoMode::finished) {
    backend->sleep(ms);
    take_reading();
  }
  after_wait();
}

uint32_t wait_clock(uint32_t start, uint32_t ms) {
  last_call_was_read = false;
  if (!backend) return 0;
  if (demo_mode == DemoMode::finished) return seen_clock;
  uint32_t reading = 0;
  if (replay_reading(reading)) {
    pace_to(reading);
  } else if (demo_mode != DemoMode::finished) {
    backend->wait_until(start - clock_offset, ms);
    reading = take_reading();
  } else {
    reading = seen_clock;
  }
  after_wait();
  return reading;
}

void set_game_clock_origin(uint32_t t0) {
  clock_origin = t0;
}
uint32_t game_clock() {
  if (!backend) return 0;
  if (demo_mode != DemoMode::off) return seen_clock - clock_origin;
  return live_clock() - clock_origin;
}

void read_keys(uint8_t state[256]) {
  if (backend) backend->on_read_keys(last_call_was_read);
  last_call_was_read = true;
  if (demo_mode == DemoMode::finished || !backend) {
    std::memcpy(state, last_snapshot, 256);
    return;
  }
  // The read's clock reading, then its snapshot: replayed while the demo
  // lasts, live (script and physical keys) from where it ran out.
  uint32_t reading = 0;
  if (replay_reading(reading)) {
    pace_to(reading);
    if (cursor->next_keys(last_snapshot)) {
      std::memcpy(state, last_snapshot, 256);
      after_wait();
      return;
    }
    demo_ran_out();
  } else if (demo_mode != DemoMode::finished) {
    take_reading();
  }
  if (demo_mode == DemoMode::finished) {
    std::memcpy(state, last_snapshot, 256);
    after_wait();
    return;
  }
  apply_script();
  std::memcpy(state, script_keys, 256);
  backend->physical_keys(state);
  if (demo_mode == DemoMode::record) recorder->keys(state);
  std::memcpy(last_snapshot, state, 256);
  after_wait();
}

bool escape_down() {
  if (demo_mode == DemoMode::replay) {
    bool down = false;
    if (cursor->next_escape(down)) return down;
    demo_ran_out();
  }
  const bool down = (last_snapshot[0x01] & 0x80) != 0;
  if (demo_mode == DemoMode::record) recorder->escape(down);
  return down;
}

Message peek_message() {
  loop_started = true;
  last_peek_at = SteadyClock::now();
  if (backend) backend->pump();
  if (demo_mode == DemoMode::replay || demo_mode == DemoMode::finished) {
    if (stop_pending || demo_mode == DemoMode::finished) {
      stop_pending = false;
      demo_mode = DemoMode::finished;
      throw StopRun{};
    }
    uint8_t recorded = 0;
    if (cursor->next_message(recorded)) {
      const auto m = static_cast<Message>(recorded);
      // The game's own posts stay in the queue in step with the recording, so
      // that a hand-over finds them there.
      if ((m == Message::destroy || m == Message::quit) && !messages.empty() &&
          messages.front() == m)
        messages.pop_front();
      return m;
    }
    demo_ran_out();
  }
  Message m = Message::none;
  if (!messages.empty()) {
    m = messages.front();
    messages.pop_front();
  }
  if (demo_mode == DemoMode::record) recorder->message(static_cast<uint8_t>(m));
  return m;
}

void queue_message(Message message) {
  // A window closed during a replay ends the replay.
  if (demo_mode == DemoMode::replay || demo_mode == DemoMode::finished) {
    if (message == Message::close) stop_pending = true;
    return;
  }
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

void begin_pass(uint64_t pass) {
  pass_number = pass;
  last_call_was_read = false;
}
uint64_t current_pass() {
  return pass_number;
}

void end_pass(uint64_t pass) {
  for (auto& shot : current_options.screenshots) {
    if (!shot.done && !shot.at_ms && pass >= shot.at) {
      shot.done = true;
      // Asked for on the command line: a failure ends the run with exit 2.
      if (!save_screenshot(shot.file)) report_run_failure();
    }
  }
  if (current_options.max_frames && pass >= current_options.max_frames) throw StopRun{};
}

void set_visible_surface(const uint16_t* pixels, int pitch_bytes, int width, int height) {
  visible = pixels;
  visible_pitch = pitch_bytes;
  visible_width = width;
  visible_height = height;
  visible_changed = pixels != nullptr;
}

void mark_visible_changed() {
  visible_changed = true;
}

const uint16_t* visible_pixels(int& pitch_bytes, int& width, int& height) {
  pitch_bytes = visible_pitch;
  width = visible_width;
  height = visible_height;
  return visible;
}

bool take_visible_changed() {
  return visible_changed.exchange(false);
}

namespace {

// An SDL stream that appends what is written to a string.
[[maybe_unused]] SDL_RWops* memory_writer(std::string& out) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &out;
  rw->size = [](SDL_RWops*) -> Sint64 { return -1; };
  rw->seek = [](SDL_RWops* ctx, Sint64 offset, int whence) -> Sint64 {
    const auto* text = static_cast<std::string*>(ctx->hidden.unknown.data1);
    if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END))
      return static_cast<Sint64>(text->size());
    return SDL_SetError("a screenshot in memory cannot seek");
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* ctx, const void* data, size_t size, size_t count) -> size_t {
    auto* text = static_cast<std::string*>(ctx->hidden.unknown.data1);
    text->append(static_cast<const char*>(data), size * count);
    return count;
  };
  rw->close = [](SDL_RWops* ctx) -> int {
    SDL_FreeRW(ctx);
    return 0;
  };
  return rw;
}

}  // namespace

bool save_screenshot(const std::string& file) {
  int w = visible_width > 0 ? visible_width : 640;
  int h = visible_height > 0 ? visible_height : 480;
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
  if (!shot) {
    std::fprintf(stderr, "tidemarrow: screenshot %s: %s\n", file.c_str(), SDL_GetError());
    return false;
  }
  // Expands 5.6.5 to 8 bits a component by repeating the top bits.
  for (int y = 0; y < h; ++y) {
    auto* out = static_cast<uint8_t*>(shot->pixels) + static_cast<size_t>(y) * shot->pitch;
    for (int x = 0; x < w; ++x) {
      uint16_t p = 0;
      if (visible) {
        p = *reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(visible) +
                                               static_cast<size_t>(y) * visible_pitch + x * 2);
      }
      const int r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
      out[x * 3 + 0] = static_cast<uint8_t>((r << 3) | (r >> 2));
      out[x * 3 + 1] = static_cast<uint8_t>((g << 2) | (g >> 4));
      out[x * 3 + 2] = static_cast<uint8_t>((b << 3) | (b >> 2));
    }
  }
  // Made in memory, then put in place whole like any file the game writes:
  // never through a link planted in a shared screenshots folder.
  std::string png;
#ifndef TM_NO_PNG
  SDL_RWops* out = memory_writer(png);
  bool ok = out && IMG_SavePNG_RW(shot, out, 1) == 0;
  std::string error = ok ? "" : SDL_GetError();
#else
  bool ok = false;
  std::string error = "no pictures are saved in the browser";
#endif
  SDL_FreeSurface(shot);
  if (ok) ok = replace_file(file, png, error);
  if (!ok) {
    std::fprintf(stderr, "tidemarrow: screenshot %s: %s\n", file.c_str(), error.c_str());
  }
  return ok;
}

int open_audio(MixCallback mix, void* user) {
  if (!backend) return 0;
  if (backend) backend->lock_audio();
  mixer = mix;
  mixer_user = user;
  if (backend) backend->unlock_audio();
  return backend->open_audio();
}

std::string audio_error() {
  return backend ? backend->audio_error() : std::string();
}

void close_audio() {
  if (backend) backend->close_audio();
  mixer = nullptr;
  mixer_user = nullptr;
}

void lock_audio() {
  if (backend) backend->lock_audio();
}
void unlock_audio() {
  if (backend) backend->unlock_audio();
}

int audio_volume() {
  return volume;
}
bool audio_muted() {
  return muted;
}
void set_muted(bool m) {
  muted = m;
}
void set_volume(int v) {
  volume = v < 0 ? 0 : (v > 100 ? 100 : v);
}

void mix_audio(int16_t* out, int frames) {
  if (mixer) {
    mixer(out, frames, mixer_user);
  } else {
    std::memset(out, 0, static_cast<size_t>(frames) * 2 * sizeof(int16_t));
  }
  if (muted) {
    std::memset(out, 0, static_cast<size_t>(frames) * 2 * sizeof(int16_t));
  } else if (volume < 100) {
    const int v = volume;
    for (int i = 0; i < frames * 2; ++i) out[i] = static_cast<int16_t>(out[i] * v / 100);
  }
}

}  // namespace platform
