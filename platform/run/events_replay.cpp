// The replaying event source (--replay): every clock reading, snapshot,
// Escape query and message the game takes comes from a demo instead of the
// backend and the script, each wait paced by the backend's clock. The replay
// ends when the game asks for more than the demo holds: the run stops, or
// with --replay-then-play a live source takes over from there, its clock
// continuing from the last replayed reading.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/files/demo.h"
#include "platform/run/backend.h"
#include "platform/run/event_source.h"
#include "platform/run/keyboard.h"
#include "platform/run/passes.h"
#include "platform/run/run.h"
#include "platform/run/run_state.h"
#include "platform/settings/keys.h"
#include "platform/settings/options.h"

namespace platform {
namespace {

// One pacing step at most, so that an odd gap in a demo (a suspended machine)
// does not stall the replay.
constexpr uint32_t kMaxPaceStep = 5000;
// In the window, a replay more than this behind its clock (the process was
// stopped, the machine was slow) starts its pacing again from where it is
// rather than racing through the passes it missed.
constexpr int32_t kMaxBehindMs = 100;

class ReplayingSource final : public EventSource {
 public:
  bool load(const std::string& file, const Options& options) {
    file_ = file;
    then_play_ = options.replay_then_play;
    std::string detail;
    if (demo::load(file, demo_, detail) != demo::Verdict::ok) {
      std::fprintf(stderr, "tidemarrow: %s\n", demo::refusal(file, detail).c_str());
      return false;
    }
    if (demo_.header.data_checksum != demo::data_checksum(".")) {
      std::fprintf(stderr,
                   "tidemarrow: %s: recorded with other pictures or sounds; the replay may "
                   "differ\n",
                   file.c_str());
    }
    // The demo holds the seed and the keys: --seed and the script stand aside
    // (the script takes over after a hand-over).
    use_seed(demo_.header.seed);
    cursor_ = std::make_unique<demo::Cursor>(demo_);
    demo::Cursor(demo_).next_clock(seen_clock_);  // the first reading
    return true;
  }

  // The last reading the game saw: the game clock (trace, --max-ms,
  // screenshots) is taken from it, whatever the backend's clock does.
  uint32_t clock_now() override { return seen_clock_; }

  uint32_t ticks() override {
    if (over_) return seen_clock_;
    uint32_t reading = 0;
    if (next_reading(reading)) return reading;
    if (live_) return live_->ticks();
    return seen_clock_;
  }

  void sleep(uint32_t ms) override {
    if (over_) return;
    uint32_t reading = 0;
    if (next_reading(reading)) {
      pace_to(reading);
    } else if (live_) {
      live_->sleep(ms);
      return;
    }
    run::after_wait();
  }

  uint32_t wait(uint32_t start, uint32_t ms) override {
    if (over_) return seen_clock_;
    uint32_t reading = seen_clock_;
    if (next_reading(reading)) {
      pace_to(reading);
    } else if (live_) {
      return live_->wait(start, ms);
    } else {
      reading = seen_clock_;
    }
    run::after_wait();
    return reading;
  }

  // The read's clock reading, then its snapshot: replayed while the demo
  // lasts, live (script and physical keys) from where it ran out.
  void read_keys(uint8_t state[256]) override {
    if (over_) {
      std::memcpy(state, last_keys(), 256);
      return;
    }
    uint32_t reading = 0;
    if (next_reading(reading)) {
      pace_to(reading);
      if (cursor_->next_keys(last_keys())) {
        std::memcpy(state, last_keys(), 256);
        run::after_wait();
        return;
      }
      ran_out();
      if (live_) {
        live_->snapshot(state);
        return;
      }
    } else if (live_) {
      live_->read_keys(state);
      return;
    }
    std::memcpy(state, last_keys(), 256);
    run::after_wait();
  }

  bool escape_down() override {
    if (!over_) {
      bool down = false;
      if (cursor_->next_escape(down)) return down;
      ran_out();
      if (live_) return live_->escape_down();
    }
    return (last_keys()[scan::escape] & 0x80) != 0;
  }

  Message take_message() override {
    if (run::stop_pending() || over_) {
      run::clear_stop_pending();
      over_ = true;
      throw StopRun{};
    }
    uint8_t recorded = 0;
    if (cursor_->next_message(recorded)) {
      const auto m = static_cast<Message>(recorded);
      // The game's own posts stay in the queue in step with the recording, so
      // that a hand-over finds them there.
      drop_posted_message(m);
      return m;
    }
    ran_out();
    return live_->take_message();
  }

  // A window closed during a replay ends the replay.
  bool accept_message(Message message) override {
    if (message == Message::close) run::stop_at_next_wait();
    return false;
  }

  void high_scores(int32_t* table, int count) override {
    if (!demo_.has_high_scores) return;
    for (int i = 0; i < count; ++i) {
      const auto slot = static_cast<size_t>(i);
      table[i] = slot < demo_.high_scores.size() ? demo_.high_scores[slot] : 0;
    }
  }

  void stop() override { over_ = true; }

  // A recording stopped at the end of a wait ends here too, the pass cut
  // short as it was.
  void wait_ended() override {
    if (!over_ && demo_.stopped_in_wait && cursor_->clock_done()) ran_out();
  }

 private:
  // The game asked for more than the demo holds.
  void ran_out() {
    if (then_play_) {
      hand_over();
      return;
    }
    over_ = true;
    // The loop catches the stop; before it starts (never with a demo the game
    // made) the first message ends the run instead.
    if (run::loop_started()) throw StopRun{};
    run::stop_at_next_wait();
  }

  // From here on the player has the keyboard and the clock: the backend's
  // clock continues from the last replayed reading.
  void hand_over() {
    const uint32_t offset = seen_clock_ - run::backend()->ticks();
    std::optional<std::vector<int32_t>> table;
    if (demo_.has_high_scores) table = demo_.high_scores;
    auto live = std::make_unique<LiveSource>(offset, std::move(table));
    live_ = live.get();
    run::switch_events(std::move(live));
  }

  // A demo whose clock the game could not have read: the replay stops there,
  // and the program exits 2 once the game has shut down.
  void refuse(const char* what) {
    std::fprintf(stderr, "tidemarrow: %s\n", demo::refusal(file_, what).c_str());
    report_run_failure();
    over_ = true;
    if (run::loop_started()) throw StopRun{};
    run::stop_at_next_wait();
  }

  // The next replayed reading; false when the demo ran out and the game goes
  // on live (or the run is over).
  bool next_reading(uint32_t& reading) {
    if (!cursor_->next_clock(reading)) {
      ran_out();
      return false;
    }
    // The clock never runs backwards, and the game cannot read it this many
    // times within one millisecond: such a demo would keep a wait spinning.
    const uint32_t step = reading - seen_clock_;
    if (step >= 0x80000000u) {
      refuse("damaged (its clock runs backwards)");
      return false;
    }
    stalled_readings_ = step == 0 ? stalled_readings_ + 1 : 0;
    if (stalled_readings_ > demo::kMaxReadingsPerMs) {
      refuse("damaged (its clock stops)");
      return false;
    }
    if (!pace_started_) {
      pace_started_ = true;
      pace_backend_base_ = run::backend()->ticks();
      pace_demo_base_ = reading;
    }
    seen_clock_ = reading;
    return true;
  }

  // A replayed wait lasts until the backend's clock has moved as far from the
  // start of the replay as the demo's: real time in the window, the virtual
  // clock (and its sound) headless. The window is shown meanwhile either way.
  // It waits for the backend's ticks to reach that reading, as a pass waits
  // for its tick (not a sleep from some instant inside the current one).
  void pace_to(uint32_t reading) {
    Backend& backend = *run::backend();
    uint32_t due = pace_backend_base_ + (reading - pace_demo_base_);
    uint32_t now = backend.ticks();
    auto ahead = static_cast<int32_t>(due - now);
    // Headless, the virtual clock decides the sound: its pacing is never
    // moved.
    if (ahead < -kMaxBehindMs && !options().headless) {
      pace_backend_base_ += static_cast<uint32_t>(-ahead);
      due = pace_backend_base_ + (reading - pace_demo_base_);
      now = backend.ticks();
      ahead = static_cast<int32_t>(due - now);
    }
    const uint32_t left = ahead > 0 ? std::min(static_cast<uint32_t>(ahead), kMaxPaceStep) : 0;
    uint32_t waited = 0;
    do {
      waited += std::min<uint32_t>(left - waited, 100);
      backend.wait_until(now, waited);
    } while (waited < left && !run::stop_pending());
  }

  std::string file_;
  bool then_play_ = false;
  demo::Demo demo_;
  std::unique_ptr<demo::Cursor> cursor_;
  uint32_t seen_clock_ = 0;
  // Replay pacing: the backend's reading when the demo's first reading was
  // replayed; each wait then lasts until the backend has moved as far.
  bool pace_started_ = false;
  uint32_t pace_backend_base_ = 0, pace_demo_base_ = 0;
  // Replayed readings in a row that did not move the clock.
  uint64_t stalled_readings_ = 0;
  // The replay is over: the clock and the keys stand where they were.
  bool over_ = false;
  // The source that took over where the demo ran out.
  LiveSource* live_ = nullptr;
};

}  // namespace

std::unique_ptr<EventSource> make_replaying_source(const std::string& file,
                                                   const Options& options) {
  auto source = std::make_unique<ReplayingSource>();
  if (!source->load(file, options)) return nullptr;
  return source;
}

}  // namespace platform
