// The story intro and the level-1 briefing in the built game, headless: what
// each page shows, when it listens for SPACE, the sounds of the first pass
// and the title music under the five pages.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/flow/flow_util.h"
#include "tests/flow/test_screens_fixture.h"

namespace {

using screens_test::Frame;
using screens_test::TextLine;
namespace fs = std::filesystem;

constexpr uint32_t kWhite = 0xFFFFFF, kRed = 0x0000FF, kTeal = 0xB49600;

// The intro's timeline on the virtual clock (each keyboard read costs 1 ms)
// with SPACE held from the first pass: three pauses of 3 s before page 1,
// which ends at its first read; page 2 pauses 2 s before it listens; pages 2
// to 5 ignore the held SPACE for 400 ms after they are presented (400 reads);
// the level-1 briefing pauses 500 ms and ends at its first read.
constexpr uint32_t kTitlePause = 3000;
constexpr uint32_t kPage1Shown = 3 * kTitlePause;  // page 1 presented
constexpr uint32_t kPage1End = kPage1Shown + 1;    // its first read sees SPACE
constexpr uint32_t kPage2Pause = 2000;             // between its two halves
constexpr uint32_t kPage2Shown = kPage1End + kPage2Pause;
constexpr uint32_t kIgnore = 400;  // reads before a later page listens
constexpr uint32_t kPage2End = kPage2Shown + kIgnore;
constexpr uint32_t kPage3End = kPage2End + kIgnore;
constexpr uint32_t kPage4End = kPage3End + kIgnore;
constexpr uint32_t kPage5End = kPage4End + kIgnore;
constexpr uint32_t kBriefingPause = 500;
constexpr uint32_t kBriefingShown = kPage5End + kBriefingPause;
constexpr uint32_t kBriefingEnd = kBriefingShown + 1;

class IntroFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    screens_test::make_screen_data(dir_.path());
    water_ = screens_test::picture_frame(dir_.path() / "graphics/water2.bmp");
  }
  fs::path file(const std::string& name) const { return dir_.path() / name; }
  void write_script(const std::string& text) const { std::ofstream(file("keys.txt")) << text; }
  flow::RunResult run(std::vector<std::string> args) const {
    return flow::run_game(dir_.path(), args);
  }
  Frame page(const std::vector<TextLine>& lines) const {
    return screens_test::with_text(water_, lines);
  }

  flow::TempDir dir_;
  Frame water_;
};

// Title, credit and the five pages with the held SPACE, each captured while
// it waits: the exact frame of background and lines.
TEST_F(IntroFlow, PagesShowTheirLinesOverTheWater) {
  write_script("f1 down SPACE\n");
  struct Shot {
    const char* name;
    uint32_t at_ms;  // the capture is made at the first wait ending at or after it
    std::vector<TextLine> lines;
  };
  const TextLine title = {"Tidemarrow", 235, 160, kRed};
  const TextLine credit = {"A Tidemarrow team production", 167, 180, kTeal};
  const TextLine page2_first = {
      "You are minding your own business, mopping the deck of the USS Microship.", 20, 100, kTeal};
  const std::vector<Shot> shots = {
      {"water_alone", kTitlePause, {}},
      {"title", kTitlePause + 1, {title}},
      {"title_and_credit", 2 * kTitlePause + 1, {title, credit}},
      {"page1",
       kPage1End,
       {{"It is a beautiful day off the coast of Hawaii here in December of 1941.", 20, 100, kTeal},
        {"The sun is shining and the seagulls are singing.", 20, 120, kTeal},
        screens_test::kContinue}},
      {"page2_before_the_call", kPage1End + 1, {page2_first}},
      {"page2",
       kPage2Shown + 1,
       {page2_first, {"Suddenly...", 20, 120, kTeal}, screens_test::kContinue}},
      {"page3",
       kPage2End + 1,
       {{"You are knocked off your feet as the entire ship shakes and rattles", 20, 100, kTeal},
        {"as if there was an earthquake.", 20, 120, kTeal},
        screens_test::kContinue}},
      {"page4",
       kPage3End + 1,
       {{"The siren begins to sound as the entire fleet struggles to man their battle "
         "stations.",
         20, 100, kTeal},
        {"More than half of your crewmates have been knocked overboard.", 20, 120, kTeal},
        screens_test::kContinue}},
      {"page5",
       kPage4End + 1,
       {{"You are now in first command of the USS Microship.", 20, 100, kTeal},
        {"You must direct her to victory over the invading Japanese Navy. Good luck!", 20, 120,
         kTeal},
        screens_test::kContinue}},
      {"briefing1_before_its_text", kPage5End + 1, {}},
      {"briefing1",
       kBriefingEnd,
       {{"Get Ready!", 10, 10, kWhite},
        {"Level 1: Small submarines attack below the destroyer.", 20, 100, kTeal},
        {"The USS Microship must time the release of her depth charges so that they will", 20, 120,
         kTeal},
        {"strike the enemy submarines. If 3 submarines pass by unsunk, the player loses", 20, 140,
         kTeal},
        {"and must try again. If at least 10 submarines are destroyed, then you have", 20, 160,
         kTeal},
        {"survived the first wave of attack from the Japanese.", 20, 180, kTeal},
        screens_test::kControls,
        {"Z: Moves your ship to the left.", 20, 280, kWhite},
        {"X: Moves your ship to the right.", 20, 300, kWhite},
        {"DOWN ARROW: Drops a depth charge. Limited to 3 at a time.", 20, 320, kWhite},
        screens_test::kBegin}},
  };
  std::vector<std::string> args = {"--script", "keys.txt", "--max-frames", "1"};
  for (const Shot& shot : shots) {
    args.push_back("--screenshot");
    args.push_back(std::to_string(shot.at_ms) + "ms:" + shot.name + ".png");
  }
  const flow::RunResult result = run(args);
  ASSERT_EQ(result.exit_code, 0) << result.errors;
  for (const Shot& shot : shots) {
    SCOPED_TRACE(shot.name);
    EXPECT_TRUE(screens_test::same_frame(
        screens_test::screenshot_frame(file(std::string(shot.name) + ".png")), page(shot.lines)));
  }
}

struct TimingCase {
  const char* name;
  const char* script;
  uint32_t clock_after_pass_1;
};

class IntroTiming : public IntroFlow, public ::testing::WithParamInterface<TimingCase> {};

// The game clock after pass 1 says when each wait ended.
TEST_P(IntroTiming, EachPageListensWhenItShould) {
  const TimingCase& c = GetParam();
  write_script(c.script);
  const flow::RunResult result =
      run({"--script", "keys.txt", "--max-frames", "1", "--trace", "trace.jsonl"});
  ASSERT_EQ(result.exit_code, 0) << result.errors;
  const auto records = flow::read_lines(file("trace.jsonl"));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(flow::json_int(records[0], "frame"), 1);
  EXPECT_EQ(flow::json_int(records[0], "clock"), c.clock_after_pass_1);
  EXPECT_EQ(flow::json_int(records[0], "game_state"), 1);
  EXPECT_EQ(flow::json_int(records[0], "total_score"), 0);
}

// Page 2 is presented at kPage2Shown and listens from kPage2End on.
constexpr uint32_t kLateRepress = kPage2Shown + 449;  // after its 400 ms
INSTANTIATE_TEST_SUITE_P(
    Scripts, IntroTiming,
    ::testing::Values(
        // The briefing flashes by: its first read after the pause sees SPACE.
        TimingCase{"held_throughout", "f1 down SPACE\n", kBriefingEnd},
        TimingCase{"held_from_the_start_by_clock", "0ms down SPACE\n", kBriefingEnd},
        // A new press inside the 400 ms is ignored as well as a held one.
        TimingCase{"repressed_within_400ms",
                   "f1 down SPACE\n11200ms up SPACE\n11300ms down SPACE\n", kBriefingEnd},
        // Released, pressed again after 400 ms: page 2 ends at that read,
        // and every later page 49 ms later than with SPACE held.
        TimingCase{"repressed_after_400ms", "f1 down SPACE\n11100ms up SPACE\n11450ms down SPACE\n",
                   kBriefingEnd + (kLateRepress - kPage2End)}),
    [](const auto& info) { return std::string(info.param.name); });

// Pressed and released before the intro first listens: never seen.
TEST_F(IntroFlow, DoesNotListenBeforeNineSeconds) {
  write_script("100ms down SPACE\n8000ms up SPACE\n");
  const flow::RunResult result = run({"--script", "keys.txt", "--max-ms", "20000", "--trace",
                                      "trace.jsonl", "--screenshot", "19999ms:late.png"});
  ASSERT_EQ(result.exit_code, 0) << result.errors;
  EXPECT_TRUE(flow::read_lines(file("trace.jsonl")).empty()) << "pass 1 ended";
  EXPECT_TRUE(screens_test::same_frame(
      screens_test::screenshot_frame(file("late.png")),
      page({{"It is a beautiful day off the coast of Hawaii here in December of 1941.", 20, 100,
             kTeal},
            {"The sun is shining and the seagulls are singing.", 20, 120, kTeal},
            screens_test::kContinue})));
}

// The trace's sounds of pass 1: the title music looped, then the take-cover
// call, the explosion and the siren once each; the briefing plays nothing.
TEST_F(IntroFlow, FirstPassPlaysTheIntroSoundsInOrder) {
  write_script("f1 down SPACE\n");
  const flow::RunResult result =
      run({"--script", "keys.txt", "--max-frames", "1", "--trace", "trace.jsonl"});
  ASSERT_EQ(result.exit_code, 0) << result.errors;
  const auto records = flow::read_lines(file("trace.jsonl"));
  ASSERT_EQ(records.size(), 1u);
  using namespace screens_test;
  const std::string expected = "[[" + std::to_string(kTitleMusic) + ",1],[" +
                               std::to_string(kTakeCover) + ",0],[" + std::to_string(kExplosion) +
                               ",0],[" + std::to_string(kSiren) + ",0]]";
  EXPECT_EQ(flow::json_value(records[0], "sounds"), expected);
}

// The written sound: the title music (the only long sound) is heard from the
// first background to the last SPACE of page 5, and the briefing is silent.
TEST_F(IntroFlow, TitleMusicPlaysUnderThePagesAndStopsAtTheEnd) {
  write_script("f1 down SPACE\n");
  const flow::RunResult result =
      run({"--script", "keys.txt", "--max-frames", "1", "--audio-out", "sound.wav"});
  ASSERT_EQ(result.exit_code, 0) << result.errors;
  const std::string wav = flow::read_file(file("sound.wav"));
  ASSERT_GT(wav.size(), 44u);
  constexpr int kRate = 44100;  // 16-bit stereo frames, from game clock 0
  const auto* frames = reinterpret_cast<const int16_t*>(wav.data() + 44);
  const size_t frame_count = (wav.size() - 44) / 4;
  ASSERT_GE(frame_count, size_t{kBriefingEnd} * kRate / 1000 - 1);
  auto peak = [&](uint32_t from_ms, uint32_t to_ms) {
    int high = 0;
    for (size_t f = size_t{from_ms} * kRate / 1000; f < size_t{to_ms} * kRate / 1000; ++f) {
      for (int c = 0; c < 2; ++c) high = std::max(high, std::abs(int{frames[f * 2 + c]}));
    }
    return high;
  };
  for (uint32_t ms = 0; ms + 20 <= kPage5End; ms += 20) {
    ASSERT_GT(peak(ms, ms + 20), 1000) << "silence at " << ms << " ms";
  }
  EXPECT_EQ(peak(kPage5End + 1, kBriefingEnd - 1), 0) << "sound during the briefing";
}

// Without the water picture every page is black under the same lines.
TEST_F(IntroFlow, MissingWaterPictureGivesBlackPages) {
  fs::remove(file("graphics/water2.bmp"));
  write_script("f1 down SPACE\n");
  const flow::RunResult result =
      run({"--script", "keys.txt", "--max-frames", "1", "--screenshot",
           std::to_string(kTitlePause + 1) + "ms:title.png", "--trace", "trace.jsonl"});
  ASSERT_EQ(result.exit_code, 0) << result.errors;
  EXPECT_TRUE(screens_test::same_frame(
      screens_test::screenshot_frame(file("title.png")),
      screens_test::with_text(Frame(640 * 480, 0), {{"Tidemarrow", 235, 160, kRed}})));
  const auto records = flow::read_lines(file("trace.jsonl"));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(flow::json_int(records[0], "clock"), kBriefingEnd);
}

// --- After a lost level -----------------------------------------------------------

// The first pass after pass 1 whose state is 0 again: the level frame that
// was lost and ran the game-over screen and the table.
int loss_record(const std::vector<std::string>& records) {
  for (size_t i = 1; i < records.size(); ++i) {
    if (flow::json_int(records[i], "game_state") == 0) return static_cast<int>(i);
  }
  return -1;
}

// Level 1 left alone is lost; with SPACE held the game-over screen and the
// table each end at their first read after their 500 ms pause, and the game
// starts over at the intro with everything reset and the destroyer at 315.
TEST_F(IntroFlow, LostLevelGoesThroughGameOverAndTableToANewGame) {
  write_script("f1 down SPACE\n");
  const flow::RunResult result =
      run({"--script", "keys.txt", "--seed", "1", "--max-ms", "90000", "--trace", "trace.jsonl"});
  ASSERT_EQ(result.exit_code, 0) << result.errors;
  const auto records = flow::read_lines(file("trace.jsonl"));
  const int loss = loss_record(records);
  ASSERT_GT(loss, 0) << "level 1 was not lost within the run";
  ASSERT_LT(loss + 1, static_cast<int>(records.size()));
  const std::string& lost = records[loss];
  const std::string sounds = flow::json_value(lost, "sounds");
  std::string game_over = "[";
  game_over += std::to_string(screens_test::kGameOver);
  game_over += ",0]]";
  ASSERT_GE(sounds.size(), game_over.size());
  EXPECT_EQ(sounds.substr(sounds.size() - game_over.size()), game_over) << sounds;
  EXPECT_EQ(flow::json_int(flow::json_value(lost, "ship"), "x"), 315);
  EXPECT_EQ(flow::json_int(flow::json_value(lost, "ship"), "damage"), 0);
  EXPECT_EQ(flow::json_int(lost, "level_score"), 0);
  EXPECT_EQ(flow::json_int(lost, "passed_count"), 0);
  EXPECT_EQ(flow::json_value(lost, "cursors"), "[0,1,0,1]");
  EXPECT_EQ(flow::json_value(lost, "high_scores"), "[0,0,0,0,0]");
  EXPECT_EQ(flow::read_file(file("highscores.dat")), "0\n0\n0\n0\n0\n");

  // The next pass is a whole new intro and level-1 briefing.
  const std::string& next = records[loss + 1];
  EXPECT_EQ(flow::json_int(next, "game_state"), 1);
  EXPECT_EQ(flow::json_int(next, "total_score"), 0);
  EXPECT_EQ(flow::json_int(next, "clock") - flow::json_int(lost, "clock"), kBriefingEnd);
  EXPECT_EQ(flow::json_value(next, "sounds"), flow::json_value(records[0], "sounds"));
  EXPECT_EQ(flow::json_int(flow::json_value(next, "ship"), "x"), 315);
}

// The same game, with SPACE let go after the intro: at the game-over screen
// Escape is held and SPACE tapped. The tap ends the game-over screen (which
// ignores Escape); on the table SPACE is up by then, and Escape quits: state
// 11, one more pass, and the program ends.
TEST_F(IntroFlow, EscapeOnTheTableAfterALossQuits) {
  write_script("f1 down SPACE\n");
  ASSERT_EQ(
      run({"--script", "keys.txt", "--seed", "1", "--max-ms", "90000", "--trace", "held.jsonl"})
          .exit_code,
      0);
  const auto held = flow::read_lines(file("held.jsonl"));
  const int loss = loss_record(held);
  ASSERT_GT(loss, 0);
  // With SPACE held the loss pass ended at the table's first read: the
  // game-over picture went up 500 + 1 + 500 + 1 ms before.
  const long long game_over_shown = flow::json_int(held[loss], "clock") - 1002;
  const long long keys_at = game_over_shown + 600;  // inside the game-over wait
  const long long table_shown = keys_at + 500;      // the table's pause ends

  std::string script = "f1 down SPACE\nf2 up SPACE\n";
  script += std::to_string(keys_at) + "ms tap SPACE\n";
  script += std::to_string(keys_at) + "ms down ESCAPE\n";
  write_script(script);
  const flow::RunResult result =
      run({"--script", "keys.txt", "--seed", "1", "--max-ms", "90000", "--trace", "trace.jsonl",
           "--screenshot", std::to_string(table_shown) + "ms:table.png"});
  ASSERT_EQ(result.exit_code, 0) << result.errors;
  const auto records = flow::read_lines(file("trace.jsonl"));
  ASSERT_EQ(static_cast<int>(records.size()), loss + 2) << "the game did not end after the quit";
  EXPECT_EQ(flow::json_int(records[loss], "game_state"), 11);
  EXPECT_EQ(flow::json_int(records[loss], "clock"), table_shown + 1);
  EXPECT_EQ(flow::json_int(records[loss + 1], "game_state"), 11);
  EXPECT_EQ(flow::read_file(file("highscores.dat")), "0\n0\n0\n0\n0\n");
  std::vector<TextLine> table = {{"HIGHSCORES", 314, 80, kWhite}};
  for (int i = 0; i < 5; ++i) table.push_back({"0 Points", 314, 100 + 20 * i, kWhite});
  table.push_back({"Your score is 0", 314, 200, kRed});
  table.push_back({"Press [SPACE] to start over", 314, 260, kWhite});
  table.push_back({"Press [ESC] to quit", 314, 280, kWhite});
  EXPECT_TRUE(
      screens_test::same_frame(screens_test::screenshot_frame(file("table.png")), page(table)));
}

}  // namespace
