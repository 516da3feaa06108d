// The browser: the window backend on SDL2's web canvas, with four changes.
// Every rest hands control back to the page (Asyncify unwinds the game's
// stack and resumes it at the rest's deadline, or sooner on the player's
// input: web/library_rest.js), so the page stays alive while the game waits,
// and a wait rests to its end in one go; when the window goes, the frame it
// last showed is kept by the page, which puts it back on the canvas (SDL
// empties the canvas then); a screen polling the keys polls them on a steady
// cadence; and the run ends with an explicit exit, which tells the page the
// exit code.
#include <emscripten.h>

#include <cstdlib>

#include "platform/run/backend.h"
#include "platform/run/open.h"
#include "platform/run/run.h"
#include "platform/run/run_config.h"
#include "platform/run/start.h"
#include "platform/window/display_watch.h"

namespace platform {

// The page's canvas is the display: always there while the game runs.
bool display_named() {
  return true;
}
void stop_when_display_lost() {}

// web/library_rest.js: returns once the page's clock has moved `ms` on (none:
// at the page's next turn), or, not `exact`, up to a millisecond before; an
// exact rest may end up to `room` ms after. Either ends early, at the page's
// next turn, on the player's input.
extern "C" void tm_rest(double ms, int exact, double room);

namespace {

// When the game last handed the page a turn (the end of its last rest).
std::chrono::steady_clock::time_point last_turn{};

void rest(double ms, int exact, double room = 0) {
  tm_rest(ms, exact, room);
  last_turn = std::chrono::steady_clock::now();
}

}  // namespace

using Ms = std::chrono::duration<double, std::milli>;

void rest_for(std::chrono::steady_clock::duration time) {
  rest(Ms(time).count(), 0);
}

void rest_exactly(std::chrono::steady_clock::duration time,
                  std::chrono::steady_clock::duration room) {
  rest(Ms(time).count(), 1, Ms(room).count());
}

// A wait rests to its end in one go, and the player's input wakes it early:
// each rest costs the page a turn (the game's stack unwound and wound again).
std::chrono::steady_clock::duration longest_rest() {
  return std::chrono::steady_clock::duration::max();
}

// main returns, in the page, inside a callback of the page once the game has
// rested: the runtime then ends the run with its own status, 0, whatever main
// returned. The run ends here instead, from such a callback, with the code.
int finish_run(int code) {
  emscripten_sleep(0);
  exit(code);
}

namespace {

class PageBackend final : public Backend {
 public:
  explicit PageBackend(std::unique_ptr<Backend> window) : window_(std::move(window)) {}

  bool open(const RunConfig& config) override { return window_->open(config); }
  void close() override {
    // The page copies what the canvas shows before SDL empties it.
    EM_ASM({
      if (Module['tmKeepCanvas']) Module['tmKeepCanvas']();
    });
    window_->close();
  }
  uint32_t ticks() override { return window_->ticks(); }
  void sleep(uint32_t ms) override { window_->sleep(ms); }
  void wait_until(uint32_t start, uint32_t ms) override { window_->wait_until(start, ms); }
  // A screen polling for SPACE reads the keys every 2 ms, counted from one
  // read to the next: a rest in the page costs more than the desktop's
  // around it (the stack unwound and rewound), and a replay that polled
  // 2 ms plus that would fall behind its demo's clock wherever the game polls.
  // A replay's reads wait for their recorded readings instead (a demo made
  // headless reads the keys every millisecond: a 2 ms rest on top stretched
  // its game-over picture and table from 3.5 s to 6). Where the reads do not
  // rest (the demo's clock stood still, or the replay is catching up on its
  // clock), the page is handed a turn every few milliseconds: never on
  // every read, which on a busy machine costs a read more than the
  // millisecond the demo gives it, and the replay never caught up.
  void on_read_keys(bool polling) override {
    window_->on_read_keys(false);
    const auto now = std::chrono::steady_clock::now();
    if (polling && run::replay_has_the_keys()) {
      if (now >= last_turn + kReplayTurn) rest(0, 0);
    } else if (polling && now < last_poll_ + kPollEvery) {
      // Early by a fraction of a millisecond is as good for a poll.
      rest(std::chrono::duration<double, std::milli>(last_poll_ + kPollEvery - now).count(), 0);
    }
    last_poll_ = std::chrono::steady_clock::now();
  }
  void physical_keys(uint8_t state[256]) override { window_->physical_keys(state); }
  void pump() override { window_->pump(); }
  int open_audio() override { return window_->open_audio(); }
  std::string audio_error() const override { return window_->audio_error(); }
  void close_audio() override { window_->close_audio(); }
  void lock_audio() override { window_->lock_audio(); }
  void unlock_audio() override { window_->unlock_audio(); }

 private:
  static constexpr std::chrono::milliseconds kPollEvery{2};
  static constexpr std::chrono::milliseconds kReplayTurn{4};
  std::unique_ptr<Backend> window_;
  std::chrono::steady_clock::time_point last_poll_{};
};

}  // namespace

// The browser's runs always play in the page (the URL offers no headless run).
bool open(const Options& options) {
  RunConfig config;
  config.options = options;
  return open(config);
}

bool open(const RunConfig& config) {
  return open_with(std::make_unique<PageBackend>(make_window_backend()), config);
}

}  // namespace platform
