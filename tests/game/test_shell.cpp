// The game's spine in-process, headless: the frame function's dispatch on the
// game state, and the quit paths through the message loop.
#include <gtest/gtest.h>

#include <string>

#include "engine/display/display.h"
#include "game/globals.h"
#include "game/shell.h"
#include "platform/run/backend.h"
#include "platform/run/clock.h"
#include "platform/run/messages.h"
#include "platform/run/open.h"
#include "platform/run/passes.h"
#include "platform/run/run.h"
#include "platform/run/script.h"
#include "platform/settings/options.h"

namespace {

class Shell : public ::testing::Test {
 protected:
  // A headless run whose script holds SPACE from the first pass, so every
  // screen ends as soon as it may.
  void SetUp() override {
    platform::Options o;
    o.headless = true;
    o.have_seed = true;
    o.seed = 7;
    std::string error;
    ASSERT_TRUE(platform::parse_script("keys", "f1 down SPACE\n", o.script, error)) << error;
    ASSERT_TRUE(platform::open(o));
    platform::begin_pass(1);
    game_state = 0;
    game_init();
  }
  void TearDown() override {
    game_shutdown();
    platform::close();
    game_state = 0;
    level_setup_pending = 1;
  }
};

TEST_F(Shell, ScreenStatesMoveOnAndOthersStay) {
  struct Row {
    int from, to;
  };
  // The screen states run their screen and move to the next play state;
  // state 11 draws nothing and stays.
  for (const Row row : {Row{0, 1}, Row{2, 3}, Row{4, 5}, Row{6, 7}, Row{8, 9}, Row{11, 11}}) {
    game_state = row.from;
    run_frame();
    EXPECT_EQ(game_state, row.to) << "from state " << row.from;
  }
}

TEST_F(Shell, APassLastsThirtyThreeMillisecondsFromTheLastFrameStart) {
  game_state = 11;
  const uint32_t frame_start = clock_start;  // set by game_init
  run_frame();
  EXPECT_EQ(platform::ticks() - frame_start, 33u);
  run_frame();  // already past: the wait ends at once
  EXPECT_EQ(platform::ticks() - frame_start, 33u);
}

TEST_F(Shell, ClosingTheWindowRunsOneMorePassThenQuits) {
  game_state = 11;
  platform::queue_message(platform::Message::close);
  // Pass 1 takes the close message (destroy, quit posted) and still runs the
  // frame; pass 2 would take the quit message, so the loop ends.
  EXPECT_EQ(run_message_loop(), 1u);
}

TEST_F(Shell, APostedDestroyRunsOneMorePassThenQuits) {
  game_state = 11;
  platform::post_destroy();
  EXPECT_EQ(run_message_loop(), 1u);
}

}  // namespace
