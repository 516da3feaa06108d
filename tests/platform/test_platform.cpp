// The platform layer headless: the script's grammar, the command line, the
// virtual clock and its frame wait, key snapshots and the message queue.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/rgb565.h"

namespace {

struct ScriptCase {
  const char* name;
  const char* text;
  bool ok;
  const char* error_part;  // expected in the message when !ok
};

class ScriptGrammar : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptGrammar, AcceptsOrNamesTheLine) {
  const ScriptCase& c = GetParam();
  std::vector<platform::ScriptEvent> events;
  std::string error;
  EXPECT_EQ(platform::parse_script("keys.txt", c.text, events, error), c.ok) << error;
  if (!c.ok) {
    EXPECT_NE(error.find(c.error_part), std::string::npos) << error;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptGrammar,
    ::testing::Values(
        ScriptCase{"comments_and_blanks", "# hello\n\n  \n100ms tap SPACE # go\n", true, ""},
        ScriptCase{"frame_and_ms_mixed", "f3 down Z\n40ms up Z\nf1 tap ESCAPE\n", true, ""},
        ScriptCase{"unknown_key", "f1 down Q\n", false, "keys.txt:1: unknown key 'Q'"},
        ScriptCase{"bad_action", "\nf1 press UP\n", false, "keys.txt:2: bad action"},
        ScriptCase{"frame_zero", "f0 down UP\n", false, "keys.txt:1: bad pass"},
        ScriptCase{"bad_time", "12 down UP\n", false, "keys.txt:1: bad time"},
        ScriptCase{"trailing_word", "f1 down UP now\n", false, "keys.txt:1: unexpected"},
        ScriptCase{"missing_key", "f1 down\n", false, "keys.txt:1: expected"},
        ScriptCase{"time_overflow", "99999999999ms down UP\n", false, "keys.txt:1: bad time"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptGrammar, KeepsFileOrderAndValues) {
  std::vector<platform::ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(platform::parse_script("s", "f7 down LEFT\n250ms tap DOWN\n", events, error));
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].when, platform::ScriptEvent::When::frame);
  EXPECT_EQ(events[0].at, 7u);
  EXPECT_EQ(events[0].key, 0xCB);
  EXPECT_EQ(events[1].when, platform::ScriptEvent::When::ms);
  EXPECT_EQ(events[1].at, 250u);
  EXPECT_EQ(events[1].action, platform::ScriptEvent::Action::tap);
  EXPECT_EQ(events[1].key, 0xD0);
}

int parse(std::vector<std::string> args, platform::Options& options) {
  std::vector<char*> argv{const_cast<char*>("tidemarrow")};
  for (auto& a : args) argv.push_back(a.data());
  return platform::parse_command_line(static_cast<int>(argv.size()), argv.data(), options);
}

TEST(CommandLine, BadOptionsExitWithTwo) {
  const std::vector<std::vector<std::string>> bad = {{"--frobnicate"},
                                                     {"--seed"},
                                                     {"--seed", "x"},
                                                     {"--max-frames", "0"},
                                                     {"--volume", "101"},
                                                     {"--scale", "0"},
                                                     {"--scaling"},
                                                     {"--scaling", "smooth"},
                                                     {"--screenshot", "a"},
                                                     {"--screenshot", "5x:a.png"},
                                                     {"--script", "/nonexistent/keys"},
                                                     {"--audio-out", "a.wav"}};
  for (const auto& args : bad) {
    platform::Options options;
    EXPECT_EQ(parse(args, options), 2) << args[0];
  }
}

TEST(CommandLine, ReadsEveryOption) {
  platform::Options o;
  ASSERT_EQ(parse({"--headless",   "--seed",       "7",
                   "--max-frames", "300",          "--max-ms",
                   "9000",         "--screenshot", "300:a.png",
                   "--screenshot", "1500ms:b.png", "--clock-start",
                   "4294967000",   "--volume",     "40",
                   "--mute",       "--trace",      "t.jsonl",
                   "--scaling",    "integer"},
                  o),
            0);
  EXPECT_EQ(o.scaling, platform::Scaling::integer);
  EXPECT_TRUE(o.set_scaling);
  EXPECT_TRUE(o.headless);
  EXPECT_TRUE(o.have_seed);
  EXPECT_EQ(o.seed, 7u);
  EXPECT_EQ(o.max_frames, 300u);
  EXPECT_EQ(o.max_ms, 9000u);
  ASSERT_EQ(o.screenshots.size(), 2u);
  EXPECT_FALSE(o.screenshots[0].at_ms);
  EXPECT_EQ(o.screenshots[0].at, 300u);
  EXPECT_TRUE(o.screenshots[1].at_ms);
  EXPECT_EQ(o.screenshots[1].at, 1500u);
  EXPECT_EQ(o.clock_start, 4294967000u);
  EXPECT_EQ(o.volume, 40);
  EXPECT_TRUE(o.mute);
  EXPECT_EQ(o.trace_file, "t.jsonl");
}

class Headless : public ::testing::Test {
 protected:
  void open_with(const std::string& script, uint32_t clock_start = 0) {
    platform::Options o;
    o.headless = true;
    o.clock_start = clock_start;
    std::string error;
    ASSERT_TRUE(platform::parse_script("s", script, o.script, error)) << error;
    ASSERT_TRUE(platform::open(o));
  }
  void TearDown() override { platform::close(); }
};

TEST_F(Headless, OnlyReadsSleepsAndWaitsMoveTheClock) {
  open_with("", 100);
  EXPECT_EQ(platform::ticks(), 100u);
  EXPECT_EQ(platform::ticks(), 100u);
  uint8_t keys[256];
  platform::read_keys(keys);
  EXPECT_EQ(platform::ticks(), 101u);
  platform::sleep_ms(500);
  EXPECT_EQ(platform::ticks(), 601u);
  // The frame wait runs to start + 33; once past it, it returns at once.
  EXPECT_EQ(platform::wait_clock(590, 33), 623u);
  EXPECT_EQ(platform::wait_clock(500, 33), 623u);
}

TEST_F(Headless, FrameWaitAcrossTheWrapOfTheTickCount) {
  open_with("", 4294967290u);  // six ticks before 2^32
  const uint32_t start = platform::ticks();
  EXPECT_EQ(platform::wait_clock(start, 33), 27u);  // 4294967290 + 33 wraps to 27
  EXPECT_EQ(platform::ticks() - start, 33u);
}

TEST_F(Headless, ScriptKeysByPassAndByGameClockWithTaps) {
  open_with("f2 down Z\n5ms tap SPACE\nf3 up Z\n");
  platform::set_game_clock_origin(platform::ticks());
  uint8_t keys[256];
  platform::begin_pass(1);
  platform::read_keys(keys);  // game clock 1
  EXPECT_EQ(keys[0x2C], 0);
  EXPECT_EQ(keys[0x39], 0);
  platform::sleep_ms(3);
  platform::read_keys(keys);  // game clock 5: the tap is due
  EXPECT_EQ(keys[0x39], 0x80);
  platform::begin_pass(2);
  platform::read_keys(keys);  // the pass-2 event applies from the first read of pass 2
  EXPECT_EQ(keys[0x2C], 0x80);
  platform::sleep_ms(57);     // game clock 63
  platform::read_keys(keys);  // 64: 59 ms after the read that pressed it
  EXPECT_EQ(keys[0x39], 0x80);
  platform::read_keys(keys);  // game clock 65: the tap's key comes up
  EXPECT_EQ(keys[0x39], 0);
  EXPECT_FALSE(platform::escape_down());
  platform::begin_pass(3);
  platform::read_keys(keys);
  EXPECT_EQ(keys[0x2C], 0);
}

TEST_F(Headless, EscapeStateIsTheLastSnapshot) {
  open_with("f1 down ESCAPE\nf2 up ESCAPE\n");
  uint8_t keys[256];
  EXPECT_FALSE(platform::escape_down());
  platform::begin_pass(1);
  platform::read_keys(keys);
  EXPECT_TRUE(platform::escape_down());
  platform::begin_pass(2);
  EXPECT_TRUE(platform::escape_down());  // no read yet in pass 2
  platform::read_keys(keys);
  EXPECT_FALSE(platform::escape_down());
}

TEST_F(Headless, MessagesComeOneAtATimeInOrder) {
  open_with("");
  EXPECT_EQ(platform::peek_message(), platform::Message::none);
  platform::post_destroy();
  platform::post_quit();
  EXPECT_EQ(platform::peek_message(), platform::Message::destroy);
  EXPECT_EQ(platform::peek_message(), platform::Message::quit);
  EXPECT_EQ(platform::peek_message(), platform::Message::none);
}

TEST_F(Headless, MaxMsStopsAtTheEndOfTheWaitThatReachesIt) {
  platform::Options o;
  o.headless = true;
  o.have_max_ms = true;
  o.max_ms = 100;
  ASSERT_TRUE(platform::open(o));
  platform::set_game_clock_origin(platform::ticks());
  platform::sleep_ms(99);
  EXPECT_THROW(platform::sleep_ms(1), platform::StopRun);
}

// Screenshots and the window widen 5.6.5 the same way: each component's top
// bits repeated below it, so that black and white stay exact and no
// component is shifted against the others.
TEST(Rgb565, WidensEachComponentByRepeatingItsTopBits) {
  const struct {
    uint16_t pixel;
    int r, g, b;
  } cases[] = {
      {0x0000, 0, 0, 0},   {0xFFFF, 255, 255, 255}, {0xF800, 255, 0, 0}, {0x07E0, 0, 255, 0},
      {0x001F, 0, 0, 255}, {0x8410, 132, 130, 132}, {0x0821, 8, 4, 8},   {0x7BEF, 123, 125, 123},
  };
  for (const auto& c : cases) {
    const platform::Rgb8 rgb = platform::rgb_from_565(c.pixel);
    EXPECT_EQ(rgb.r, c.r) << std::hex << c.pixel;
    EXPECT_EQ(rgb.g, c.g) << std::hex << c.pixel;
    EXPECT_EQ(rgb.b, c.b) << std::hex << c.pixel;
  }
}

}  // namespace
