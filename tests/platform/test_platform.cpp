// The platform layer headless: the script's grammar, the command line, the
// virtual clock and its frame wait, key snapshots and the message queue, and
// the wave file the headless sound goes to.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/platform.h"
#include "tests/common/scratch.h"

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

uint32_t le32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v |= uint32_t{static_cast<uint8_t>(bytes[at + i])} << (8 * i);
  return v;
}

// --audio-out's file is a whole wave file whether the headless backend is
// closed or only let go: the sizes in its header match what was written.
TEST(HeadlessAudioOut, TheHeaderMatchesTheFileClosedOrDropped) {
  for (const bool closed : {true, false}) {
    SCOPED_TRACE(closed ? "closed" : "dropped");
    tm_test::TempDir dir;
    const std::string file = (dir / "out.wav").string();
    platform::Options o;
    o.headless = true;
    o.audio_out = file;
    std::unique_ptr<platform::Backend> backend = platform::make_headless_backend();
    ASSERT_TRUE(backend->open(o));
    ASSERT_EQ(backend->open_audio(), 44100);
    backend->sleep(100);
    if (closed) backend->close();
    backend.reset();
    const std::string bytes = tm_test::read_file(file);
    ASSERT_GE(bytes.size(), 44u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(le32(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(le32(bytes, 40), bytes.size() - 44);
    // A close mixes the time that passed to the last frame: 100 ms of stereo.
    if (closed) {
      EXPECT_EQ(le32(bytes, 40), 4410u * 4);
    }
  }
}

}  // namespace
