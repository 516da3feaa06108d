// Recording and replaying at the platform's seam: a stand-in for the game's
// loop reads the clock, the keyboard, the Escape state and the messages; the
// replay hands it the very same values whatever the script and the clock do,
// stops where the recording stopped or hands over to the player, and refuses
// files it cannot use before anything opens.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/demo.h"
#include "platform/run/backend.h"
#include "platform/run/clock.h"
#include "platform/run/demo_hooks.h"
#include "platform/run/keyboard.h"
#include "platform/run/messages.h"
#include "platform/run/open.h"
#include "platform/run/passes.h"
#include "platform/run/run.h"
#include "platform/run/run_config.h"
#include "platform/run/run_state.h"
#include "platform/run/script.h"
#include "platform/settings/options.h"
#include "tests/flow/flow_util.h"

namespace {

namespace fs = std::filesystem;
using platform::Message;

constexpr uint8_t kEscape = 0x01, kSpace = 0x39, kZ = 0x2C, kX = 0x2D;

// The headless backend, with a close box that can be clicked from the test.
class ClosableBackend final : public platform::Backend {
 public:
  ClosableBackend() : inner_(platform::make_headless_backend()) {}
  bool open(const platform::RunConfig& config) override { return inner_->open(config); }
  void close() override { inner_->close(); }
  uint32_t ticks() override { return inner_->ticks(); }
  void sleep(uint32_t ms) override {
    pump();
    inner_->sleep(ms);
  }
  void wait_until(uint32_t start, uint32_t ms) override {
    pump();
    inner_->wait_until(start, ms);
  }
  void on_read_keys(bool polling) override {
    pump();
    inner_->on_read_keys(polling);
  }
  void pump() override {
    if (close_at_pass_ && platform::current_pass() >= close_at_pass_) {
      close_at_pass_ = 0;
      platform::queue_message(Message::close);
    }
  }
  int open_audio() override { return inner_->open_audio(); }
  void close_audio() override { inner_->close_audio(); }
  // The close box is clicked at the first event pumped in pass `pass`.
  static inline uint64_t close_at_pass_ = 0;

 private:
  std::unique_ptr<platform::Backend> inner_;
};

platform::Options headless(const std::string& script = "", uint32_t clock_start = 0) {
  platform::Options o;
  o.headless = true;
  o.clock_start = clock_start;
  std::string error;
  EXPECT_TRUE(platform::parse_script("s", script, o.script, error)) << error;
  return o;
}

// A stand-in for the game: start-up reads the clock, then each pass takes a
// message, reads the keys, sometimes pauses, asks for Escape (posting the
// destroy message on it) and waits out its frame. Everything it saw is
// logged, as far as it got.
struct Game {
  std::vector<std::string> log;
  bool stopped = false;

  void run(uint64_t max_passes = 100) {
    const uint32_t t0 = platform::ticks();
    platform::set_game_clock_origin(t0);
    note("t0", t0);
    try {
      for (uint64_t pass = 1; pass <= max_passes; ++pass) {
        const Message m = platform::peek_message();
        note("message", static_cast<long long>(m));
        if (m == Message::quit) break;
        if (m == Message::destroy) platform::post_quit();
        if (m == Message::close) platform::post_destroy();
        platform::begin_pass(pass);
        const uint32_t start = platform::ticks();
        note("start", start);
        uint8_t keys[256];
        platform::read_keys(keys);
        // Z, X, SPACE and Escape as bits 0 to 3.
        note("keys", (keys[kZ] != 0) | (keys[kX] != 0) << 1 | (keys[kSpace] != 0) << 2 |
                         (keys[kEscape] != 0) << 3);
        if (pass % 3 == 0) platform::sleep_ms(100);
        const bool escape = platform::escape_down();
        note("escape", escape);
        if (escape && m == Message::none) platform::post_destroy();
        note("waited", platform::wait_clock(start, 33));
        note("game clock", platform::game_clock());
        platform::end_pass(pass);
      }
    } catch (const platform::StopRun&) {
      stopped = true;
    }
  }
  void note(const char* what, long long value) {
    log.push_back(std::string(what) + " " + std::to_string(value));
  }
};

class DemoPlatform : public ::testing::Test {
 protected:
  void TearDown() override {
    platform::close();
    ClosableBackend::close_at_pass_ = 0;
  }
  std::string file(const char* name) const { return (dir_.path() / name).string(); }

  // Records the stand-in game under `o`.
  Game record(platform::Options o, const std::string& demo, uint64_t max_passes = 100) {
    o.record_file = demo;
    EXPECT_TRUE(platform::open_with(std::make_unique<ClosableBackend>(), {o, {}, {}}));
    Game g;
    g.run(max_passes);
    platform::close();
    return g;
  }
  Game replay(platform::Options o, const std::string& demo, bool then_play = false,
              uint64_t max_passes = 100) {
    o.replay_file = demo;
    o.replay_then_play = then_play;
    EXPECT_TRUE(platform::open_with(std::make_unique<ClosableBackend>(), {o, {}, {}}));
    Game g;
    g.run(max_passes);
    platform::close();
    return g;
  }

  flow::TempDir dir_;
};

const char* const kPlayerScript =
    "f2 down X\n"
    "f4 up X\n"
    "100ms tap Z\n"
    "f5 down SPACE\n"
    "f7 down ESCAPE\n";

TEST_F(DemoPlatform, TheReplayHandsTheGameWhatItReadWhateverScriptAndClockSay) {
  const Game recorded = record(headless(kPlayerScript, 1000), file("a.demo"));
  ASSERT_FALSE(recorded.stopped);
  // The loop ended at the quit that followed Escape's destroy.
  ASSERT_EQ(recorded.log.back(), "message 3");
  const Game replayed = replay(headless("f1 down Z\nf3 down ESCAPE\n", 77), file("a.demo"));
  EXPECT_EQ(replayed.log, recorded.log);
  EXPECT_FALSE(replayed.stopped);
}

TEST_F(DemoPlatform, TheReplayStopsWhereTheRecordingStopped) {
  platform::Options o = headless(kPlayerScript);
  o.max_frames = 4;
  const Game recorded = record(o, file("a.demo"));
  ASSERT_TRUE(recorded.stopped);
  const Game replayed = replay(headless(), file("a.demo"));
  EXPECT_TRUE(replayed.stopped);
  // Everything up to the stop, then the message the fifth pass asked for in
  // vain.
  ASSERT_EQ(replayed.log.size(), recorded.log.size());
  EXPECT_EQ(replayed.log, recorded.log);
}

TEST_F(DemoPlatform, MaxFramesAndMaxMsStillStopAReplay) {
  const Game recorded = record(headless(kPlayerScript), file("a.demo"));
  platform::Options o = headless();
  o.max_frames = 2;
  const Game by_frames = replay(o, file("a.demo"));
  EXPECT_TRUE(by_frames.stopped);
  EXPECT_EQ(by_frames.log.back(), "game clock 66");
  o = headless();
  o.have_max_ms = true;
  o.max_ms = 60;
  const Game by_ms = replay(o, file("a.demo"));
  EXPECT_TRUE(by_ms.stopped);
  EXPECT_EQ(by_ms.log.back(), "escape 0");  // the second frame's wait reached 66 ms
}

TEST_F(DemoPlatform, AHeadlessReplayRunsToTheEndOfItsDemoPastAnHour) {
  // Recorded with a limit past the hour a headless run stops at otherwise.
  platform::Options o = headless();
  o.have_max_ms = true;
  o.max_ms = 3700u * 1000u;
  const Game recorded = record(o, file("long.demo"), 1000000);
  ASSERT_TRUE(recorded.stopped);
  const Game replayed = replay(headless(), file("long.demo"), false, 1000000);
  EXPECT_TRUE(replayed.stopped);
  EXPECT_EQ(replayed.log.size(), recorded.log.size());
  EXPECT_EQ(replayed.log.back(), recorded.log.back());
}

TEST_F(DemoPlatform, ThenPlayHandsKeysAndClockOverWhereTheDemoEnds) {
  platform::Options o = headless("f2 down X\n");
  o.max_frames = 3;
  const Game recorded = record(o, file("a.demo"));
  // The live part: Z from pass 5 on, Escape in pass 6.
  const Game played = replay(headless("f5 down Z\nf6 down ESCAPE\n", 5000), file("a.demo"), true);
  ASSERT_FALSE(played.stopped);
  ASSERT_GT(played.log.size(), recorded.log.size());
  const auto split = played.log.begin() + static_cast<long>(recorded.log.size());
  EXPECT_EQ(std::vector<std::string>(played.log.begin(), split), recorded.log);
  // Pass 4 on, live: the clock continues from the last recorded reading (167
  // ms of game clock, after the pause of pass 3), the recorded X is no longer
  // held, and the script's keys count from here.
  const std::vector<std::string> live(split, played.log.end());
  const std::vector<std::string> expected = {
      "message 0", "start 167", "keys 0", "escape 0", "waited 200", "game clock 200",  // pass 4
      "message 0", "start 200", "keys 1", "escape 0", "waited 233", "game clock 233",  // 5: Z
      "message 0", "start 233", "keys 9", "escape 1", "waited 334", "game clock 334",  // 6: Esc
      "message 2", "start 334", "keys 9", "escape 1", "waited 367", "game clock 367",  // 7
      "message 3"};
  EXPECT_EQ(live, expected);
}

TEST_F(DemoPlatform, TheSeedIsRecordedAndTheReplayUsesIt) {
  record(headless("", 31337), file("clock.demo"), 2);
  platform::Options o = headless();
  o.have_seed = true;
  o.seed = 5;
  record(o, file("seeded.demo"), 2);

  o = headless();
  o.have_seed = true;
  o.seed = 99;  // the demo's seed wins
  o.replay_file = file("clock.demo");
  ASSERT_TRUE(platform::open(o));
  EXPECT_EQ(platform::run_state().seed, 31337u);  // the clock's first reading
  // The run's configuration stays as it was given: the seed in use is state.
  EXPECT_EQ(platform::options().seed, 99u);
  platform::close();
  o.replay_file = file("seeded.demo");
  ASSERT_TRUE(platform::open(o));
  EXPECT_EQ(platform::run_state().seed, 5u);
}

TEST_F(DemoPlatform, TheHighScoreTableTheGameStartedFromIsReplayed) {
  platform::Options o = headless();
  o.record_file = file("a.demo");
  ASSERT_TRUE(platform::open(o));
  int32_t table[6] = {500, 400, 0, -3, 0, 17};
  platform::demo_high_scores(table, 6);
  EXPECT_EQ(table[0], 500);  // recording leaves it as read
  EXPECT_FALSE(platform::replaying_demo());
  Game g;
  g.run(2);
  platform::close();

  o = headless();
  o.replay_file = file("a.demo");
  ASSERT_TRUE(platform::open(o));
  int32_t other[6] = {9, 9, 9, 9, 9, 9};  // the player's table today
  platform::demo_high_scores(other, 6);
  EXPECT_EQ(std::vector<int32_t>(other, other + 6), std::vector<int32_t>(table, table + 6));
  EXPECT_TRUE(platform::replaying_demo());  // and the file is left alone
  platform::close();

  ASSERT_TRUE(platform::open(headless()));
  platform::demo_high_scores(other, 6);
  EXPECT_EQ(other[0], 500);
  EXPECT_FALSE(platform::replaying_demo());
}

TEST_F(DemoPlatform, AClosedWindowIsRecordedAndItsMessageReplayed) {
  ClosableBackend::close_at_pass_ = 3;
  const Game recorded = record(headless(), file("a.demo"));
  ASSERT_EQ(recorded.log.back(), "message 3");
  const Game replayed = replay(headless(), file("a.demo"));
  EXPECT_EQ(replayed.log, recorded.log);
}

TEST_F(DemoPlatform, ClosingTheWindowDuringAReplayEndsIt) {
  platform::Options o = headless();
  o.max_frames = 10;
  record(o, file("a.demo"));
  ClosableBackend::close_at_pass_ = 4;
  const Game replayed = replay(headless(), file("a.demo"), true);
  EXPECT_TRUE(replayed.stopped);
  // The read of pass 4 took the click and the replay ended there.
  ASSERT_FALSE(replayed.log.empty());
  EXPECT_EQ(replayed.log.back().rfind("start ", 0), 0u) << replayed.log.back();
}

TEST_F(DemoPlatform, ABadDemoIsRefusedBeforeAnythingOpens) {
  { std::ofstream(file("cut.demo"), std::ios::binary) << "\x89TMD"; }
  platform::Options o = headless();
  o.replay_file = file("cut.demo");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(platform::open(o));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "tidemarrow: " + file("cut.demo") + ": truncated\n");
  EXPECT_TRUE(platform::demo_refused());

  o = headless();
  o.record_file = file("no/such/folder/a.demo");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(platform::open(o));
  EXPECT_EQ(
      testing::internal::GetCapturedStderr(),
      "tidemarrow: " + o.record_file + ": cannot write the demo: No such file or directory\n");
  EXPECT_TRUE(platform::demo_refused());

  EXPECT_TRUE(platform::open(headless()));
  EXPECT_FALSE(platform::demo_refused());
}

TEST_F(DemoPlatform, ARecordingIsAWholeDemoOnlyOnceClosed) {
  platform::Options o = headless(kPlayerScript);
  o.record_file = file("a.demo");
  ASSERT_TRUE(platform::open(o));
  Game g;
  g.run(3);
  // Until the recording is finished nothing has the demo's name.
  EXPECT_FALSE(std::filesystem::exists(file("a.demo")));
  platform::close();
  platform::demo::Demo demo;
  std::string detail;
  EXPECT_EQ(platform::demo::load(file("a.demo"), demo, detail), platform::demo::Verdict::ok)
      << detail;
}

}  // namespace
