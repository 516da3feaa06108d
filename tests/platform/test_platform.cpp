// The platform layer headless: the script's grammar, the command line, the
// virtual clock and its frame wait, key snapshots and the message queue, and
// the wave file the headless sound goes to.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files/demo.h"
#include "platform/run/backend.h"
#include "platform/run/clock.h"
#include "platform/run/keyboard.h"
#include "platform/run/messages.h"
#include "platform/run/open.h"
#include "platform/run/passes.h"
#include "platform/run/run.h"
#include "platform/run/run_config.h"
#include "platform/run/script.h"
#include "platform/run/terminal_text.h"
#include "platform/settings/command_line.h"
#include "platform/settings/numbers.h"
#include "platform/window/rgb565.h"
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

platform::CommandLine parse(std::vector<std::string> args, platform::Options& options) {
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
    EXPECT_EQ(parse(args, options), platform::CommandLine::refused) << args[0];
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
            platform::CommandLine::run);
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

// What a refused command line prints: the one line, word for word.
TEST(CommandLine, RefusalsSayWhatWasWanted) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--seed"}, "--seed needs a number 0-4294967295 (see --help)"},
      {{"--seed", "+7"}, "--seed needs a number 0-4294967295 (see --help)"},
      {{"--seed", "4294967296"}, "--seed needs a number 0-4294967295 (see --help)"},
      {{"--max-ms", " 5"}, "--max-ms needs a number of milliseconds (see --help)"},
      {{"--clock-start", "00000000001"}, "--clock-start needs a number 0-4294967295 (see --help)"},
      {{"--max-frames", "0"}, "--max-frames needs a number >= 1 (see --help)"},
      {{"--scale", "17"}, "--scale needs a number 1-16 (see --help)"},
      {{"--volume", "-1"}, "--volume needs a number 0-100 (see --help)"},
      {{"--scaling", "smooth"}, "--scaling needs fit or integer (see --help)"},
      {{"--trace", ""}, "--trace needs a file name (see --help)"},
      {{"--data-dir"}, "--data-dir needs a folder (see --help)"},
      {{"--screenshot"}, "--screenshot needs WHEN:FILE.png (see --help)"},
      {{"--screenshot", "5:"}, "--screenshot needs WHEN:FILE.png, got '5:' (see --help)"},
      {{"--screenshot", "0:a.png"}, "--screenshot: bad WHEN '0' (want N or Nms) (see --help)"},
      {{"--script"}, "--script needs a file name (see --help)"},
      {{"--script", "/nonexistent/keys"},
       "/nonexistent/keys: cannot read the script (no such file)"},
      {{"--help-me"}, "unknown option '--help-me' (see --help)"},
      {{"--audio-out", "a.wav"}, "--audio-out works with --headless only (see --help)"},
      {{"--record", "a", "--replay", "b"},
       "--record and --replay cannot be used together (see --help)"},
      {{"--replay-then-play"}, "--replay-then-play needs --replay FILE (see --help)"},
  };
  for (const auto& c : cases) {
    platform::Options options;
    ::testing::internal::CaptureStderr();
    const platform::CommandLine result = parse(c.args, options);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, platform::CommandLine::refused) << c.args[0];
    EXPECT_EQ(printed, std::string("tidemarrow: ") + c.message + "\n");
  }
}

TEST(CommandLine, HelpAndVersionEndTheRunAtOnce) {
  for (const char* word : {"--help", "-h"}) {
    platform::Options options;
    ::testing::internal::CaptureStdout();
    // Options after --help are not even looked at.
    EXPECT_EQ(parse({word, "--frobnicate"}, options), platform::CommandLine::answered);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), platform::help_text()) << word;
  }
  platform::Options options;
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(parse({"--version", "--verbose"}, options), platform::CommandLine::show_places);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "tidemarrow " + platform::demo::game_version() + "\n");
}

// --help fits a terminal of 80 columns, and each option's text starts in the
// same column.
TEST(CommandLine, HelpLinesLineUp) {
  std::istringstream help(platform::help_text());
  std::string line;
  size_t listed = 0;
  while (std::getline(help, line)) {
    EXPECT_LE(line.size(), 80u) << line;
    if (line.rfind("  -", 0) == 0) {
      ++listed;
      ASSERT_GT(line.size(), 25u) << line;
      EXPECT_EQ(line[24], ' ') << line;
      EXPECT_NE(line[25], ' ') << line;
    }
  }
  EXPECT_EQ(listed, platform::command_line_options().size());
}

std::string source_file(const std::string& name) {
  std::ifstream in(std::string(TM_SOURCE_DIR) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The README's option table and the manual page name every option the game
// takes (an option added to the table is documented in both).
TEST(CommandLine, EveryOptionIsInTheReadmeAndTheManualPage) {
  const std::string readme = source_file("README.md");
  const std::string manual = source_file("dist/tidemarrow.6");
  ASSERT_FALSE(readme.empty());
  ASSERT_FALSE(manual.empty());
  // The name whole: "--trace" is not found in "--trace-real-time", nor
  // "\-\-trace" in "\-\-trace\-real\-time".
  auto names = [](const std::string& text, const std::string& name) {
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
      const size_t end = at + name.size();
      if (end == text.size()) return true;
      const auto next = static_cast<unsigned char>(text[end]);
      if (!std::isalnum(next) && next != '-' && text.compare(end, 2, "\\-") != 0) return true;
    }
    return false;
  };
  for (const platform::CommandLineOption& option : platform::command_line_options()) {
    const std::string name = option.name;
    EXPECT_TRUE(names(readme, "`" + name)) << name << " is not in README.md";
    // The manual page writes each '-' as "\-".
    std::string escaped;
    for (const char c : name) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_TRUE(names(manual, escaped)) << name << " is not in dist/tidemarrow.6";
  }
}

// The one reader of whole numbers written as text.
TEST(Numbers, DigitsOnlyUpToTheLimit) {
  const struct {
    const char* text;
    size_t max_digits;
    bool ok;
    uint32_t value;
  } cases[] = {
      {"0", 10, true, 0},
      {"4294967295", 10, true, 4294967295u},
      {"0000000042", 10, true, 42},
      {"4294967296", 10, false, 0},
      {"99999999999", 11, false, 0},
      {"00000000042", 10, false, 0},
      {"100", 3, true, 100},
      {"0100", 3, false, 0},
      {"", 10, false, 0},
      {"+1", 10, false, 0},
      {"-1", 10, false, 0},
      {" 1", 10, false, 0},
      {"1 ", 10, false, 0},
      {"1x", 10, false, 0},
      {"0x10", 10, false, 0},
  };
  for (const auto& c : cases) {
    uint32_t value = 7;
    EXPECT_EQ(platform::parse_digits(c.text, c.max_digits, value), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(value, c.ok ? c.value : 7u) << '"' << c.text << '"';  // untouched when refused
  }
}

class Headless : public ::testing::Test {
 protected:
  void open_with(const std::string& script, uint32_t clock_start = 0,
                 const std::string& record_file = "") {
    platform::Options o;
    o.headless = true;
    o.clock_start = clock_start;
    o.record_file = record_file;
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

// A screen polling the keyboard, as the story's pages and the high-score
// table do, with nothing read between its reads but the keys: the clock goes
// straight on to where the script's keys next change, and the read that sees
// them comes at the very game clock it would after reads a millisecond apart.
TEST_F(Headless, APollingScreenGoesStraightToTheScriptsNextKey) {
  open_with("5000ms tap SPACE\n", 77);
  platform::set_game_clock_origin(platform::ticks());
  uint8_t keys[256];
  platform::begin_pass(1);
  int reads = 0;
  do {
    platform::read_keys(keys);
    ++reads;
  } while (!(keys[0x39] & 0x80));
  EXPECT_EQ(platform::game_clock(), 5000u);
  // The tap's key comes up 60 ms later.
  do {
    platform::read_keys(keys);
    ++reads;
  } while (keys[0x39] & 0x80);
  EXPECT_EQ(platform::game_clock(), 5060u);
  EXPECT_LE(reads, 4);
  // Nothing more is due: the reads go on to the headless run's hour, where
  // the run stops.
  EXPECT_THROW(for (;;) platform::read_keys(keys), platform::StopRun);
  EXPECT_EQ(platform::game_clock(), 3600u * 1000u);
}

// Reads the game can tell apart by more than their keys move the clock a
// millisecond each: with the clock read between them (a page's first 400 ms
// reads it once SPACE is down), and with every read written into a demo.
TEST_F(Headless, ReadsWithTheClockReadBetweenMoveItAMillisecondEach) {
  open_with("5000ms tap SPACE\n");
  platform::set_game_clock_origin(platform::ticks());
  uint8_t keys[256];
  platform::begin_pass(1);
  for (uint32_t n = 1; n <= 100; ++n) {
    platform::read_keys(keys);
    ASSERT_EQ(platform::ticks(), n);
  }
}
TEST_F(Headless, ReadsIntoADemoMoveTheClockAMillisecondEach) {
  tm_test::TempDir dir;
  open_with("5000ms tap SPACE\n", 0, (dir / "run.demo").string());
  platform::set_game_clock_origin(platform::ticks());
  uint8_t keys[256];
  platform::begin_pass(1);
  for (int n = 0; n < 100; ++n) platform::read_keys(keys);
  EXPECT_EQ(platform::game_clock(), 100u);
  platform::close();  // the demo is written while its folder is there
}

uint32_t le32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v |= uint32_t{static_cast<uint8_t>(bytes[at + i])} << (8 * i);
  return v;
}

// --audio-out's file takes its name only when the headless backend is
// closed, a whole wave file whose header's sizes match what was written; a
// backend only let go (the run never finished) leaves nothing under the name
// and no temporary beside it.
TEST(HeadlessAudioOut, WholeWhenClosedAndNothingWhenDropped) {
  for (const bool closed : {true, false}) {
    SCOPED_TRACE(closed ? "closed" : "dropped");
    tm_test::TempDir dir;
    const std::string file = (dir / "out.wav").string();
    platform::Options o;
    o.headless = true;
    o.audio_out = file;
    std::unique_ptr<platform::Backend> backend = platform::make_headless_backend();
    ASSERT_TRUE(backend->open({o, {}, {}}));
    ASSERT_EQ(backend->open_audio(), 44100);
    backend->sleep(100);
    if (closed) backend->close();
    backend.reset();
    if (!closed) {
      EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
      continue;
    }
    const std::string bytes = tm_test::read_file(file);
    ASSERT_GE(bytes.size(), 44u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(le32(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(le32(bytes, 40), bytes.size() - 44);
    // A close mixes the time that passed to the last frame: 100 ms of stereo.
    EXPECT_EQ(le32(bytes, 40), 4410u * 4);
  }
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
