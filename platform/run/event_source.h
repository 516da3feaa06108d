// Where the game's input comes from: the clock readings, keyboard snapshots,
// Escape queries and window messages it takes. Live from the backend and the
// key script; recorded into a demo as they are taken live; or replayed from a
// demo. The source is chosen when the platform opens; a replay with
// --replay-then-play hands over to a live source where its demo runs out.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/run/messages.h"

namespace platform {

struct Options;

class EventSource {
 public:
  virtual ~EventSource() = default;
  // Once the backend runs; false (with a line on stderr) refuses the run.
  // May give the run its seed (use_seed).
  virtual bool start(const Options& options) {
    (void)options;
    return true;
  }
  // The clock as the game last saw it: what the game clock counts from.
  virtual uint32_t clock_now() = 0;
  // ticks().
  virtual uint32_t ticks() = 0;
  // Sleep(ms) and the frame's wait; each ends at the run's stop conditions
  // (run::after_wait) unless the run is already over.
  virtual void sleep(uint32_t ms) = 0;
  virtual uint32_t wait(uint32_t start, uint32_t ms) = 0;
  // One keyboard snapshot, and the asynchronous Escape state.
  virtual void read_keys(uint8_t state[256]) = 0;
  // True when the keys come from the backend and the script alone and no
  // read is written down anywhere: reads that would give the same keys may
  // then be left out (see read_keys in keyboard.cpp).
  virtual bool reads_may_be_skipped() const { return false; }
  virtual bool escape_down() = 0;
  // The message the game's loop takes next (the backend has been pumped).
  virtual Message take_message() = 0;
  // A message from the window: false when it goes no further.
  virtual bool accept_message(Message message) = 0;
  // The high-score table the game starts from (see demo_high_scores).
  virtual void high_scores(int32_t* table, int count) = 0;
  // The run stops in a wait (--max-ms, a close).
  virtual void stopping_in_wait() {}
  // The run was stopped: from here the game sees the clock and keys stand.
  virtual void stop() {}
  // The end of every wait, after the screenshots due by the game clock.
  virtual void wait_ended() {}
  // The run failed before the game began: a recording is dropped.
  virtual void abandon_recording() {}
  // The run ends: a demo being made is put in place; false (with `error`)
  // when it could not be.
  virtual bool finish(std::string& error) {
    (void)error;
    return true;
  }
};

// The backend's clock and keys as they come, with the key script.
class LiveSource : public EventSource {
 public:
  // `offset` is added to the backend's readings: after a hand-over, what
  // makes the clock continue from the last replayed reading. `start_table`:
  // after a hand-over, the high-score table the demo started from.
  explicit LiveSource(uint32_t offset = 0,
                      std::optional<std::vector<int32_t>> start_table = std::nullopt);

  uint32_t clock_now() override;
  uint32_t ticks() override;
  void sleep(uint32_t ms) override;
  uint32_t wait(uint32_t start, uint32_t ms) override;
  void read_keys(uint8_t state[256]) override;
  bool reads_may_be_skipped() const override { return true; }
  bool escape_down() override;
  Message take_message() override;
  bool accept_message(Message message) override;
  void high_scores(int32_t* table, int count) override;

  // A snapshot of the script and the physical keys once the read's clock
  // reading is taken, then the end of the wait.
  void snapshot(uint8_t state[256]);

 protected:
  uint32_t live_clock();
  // A live reading (a recording writes it down).
  virtual uint32_t take_reading();
  // What the game took, for a recording to write down.
  virtual void took_keys(const uint8_t state[256]) { (void)state; }
  virtual void took_escape(bool down) { (void)down; }
  virtual void took_message(Message message) { (void)message; }

 private:
  uint32_t offset_;
  std::optional<std::vector<int32_t>> start_table_;
};

// The source the options ask for: a replay of --replay FILE (its seed the
// run's), a recording into --record FILE, or live. nullptr (with a
// line on stderr) when the demo to replay is not a good demo of this version
// or the one to record cannot be created.
std::unique_ptr<EventSource> make_event_source(const Options& options);

// Records what the game takes live into the demo `file`; nullptr (with a line
// on stderr) when the file cannot be created.
std::unique_ptr<EventSource> make_recording_source(const std::string& file);

// Replays the demo `file`; nullptr (with a line on stderr) when it is not a
// good demo of this version. The demo's seed becomes the run's.
std::unique_ptr<EventSource> make_replaying_source(const std::string& file, const Options& options);

}  // namespace platform
