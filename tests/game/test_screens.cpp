// The briefings, the victory screen, the game-over screen and the high-score
// table run inside this process on the headless platform: what they show,
// what they play, how long they take on the virtual clock, and what SPACE and
// Escape do at the end.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/display/display.h"
#include "engine/display/surface.h"
#include "engine/sound/mixer.h"
#include "engine/sound/sound.h"
#include "game/globals.h"
#include "game/high_scores.h"
#include "game/player_ship.h"
#include "game/shell.h"
#include "game/story_screens.h"
#include "platform/run/clock.h"
#include "platform/run/messages.h"
#include "platform/run/open.h"
#include "platform/run/run.h"
#include "platform/run/script.h"
#include "platform/settings/options.h"
#include "tests/flow/flow_util.h"
#include "tests/flow/test_screens_fixture.h"

namespace {

using screens_test::Frame;
using screens_test::TextLine;
namespace fs = std::filesystem;
using Sounds = std::vector<std::pair<int, int>>;

constexpr uint32_t kWhite = 0xFFFFFF, kRed = 0x0000FF, kTeal = 0xB49600;

// The game brought up headless in a scratch folder that holds the screens'
// pictures and sounds, with the given key script.
class ScreenRun : public ::testing::Test {
 protected:
  static constexpr const char* kSpaceHeld = "0ms down SPACE\n";
  struct Setup {
    std::string script;
    uint32_t clock_start;
    bool with_water;
    std::vector<std::pair<uint32_t, std::string>> screenshots;  // game clock, file
  };

  void start(const std::string& script = kSpaceHeld, uint32_t clock_start = 0,
             bool with_water = true,
             const std::vector<std::pair<uint32_t, std::string>>& screenshots = {}) {
    run_setup({script, clock_start, with_water, screenshots});
  }

  void run_setup(const Setup& setup) {
    ASSERT_FALSE(dir_.path().empty());
    screens_test::make_screen_data(dir_.path(), setup.with_water);
    old_cwd_ = fs::current_path();
    fs::current_path(dir_.path());
    platform::Options options;
    options.headless = true;
    options.clock_start = setup.clock_start;
    options.have_max_ms = true;
    options.max_ms = 120000;  // a wait that never ends fails the test
    std::string error;
    ASSERT_TRUE(platform::parse_script("keys", setup.script, options.script, error)) << error;
    for (const auto& [at, file] : setup.screenshots) {
      platform::Screenshot shot;
      shot.at_ms = true;
      shot.at = at;
      shot.file = (dir_.path() / file).string();
      options.screenshots.push_back(shot);
    }
    ASSERT_TRUE(platform::open(options));
    reset_game();
    game_init();
    take_play_log();
    running_ = true;
    water_ = screens_test::picture_frame(dir_.path() / "graphics/water2.bmp");
  }

  void TearDown() override {
    if (running_) {
      game_shutdown();
      platform::close();
    }
    if (!old_cwd_.empty()) fs::current_path(old_cwd_);
  }

  // The game's globals as at program start.
  static void reset_game() {
    game_state = 0;
    total_score = level_score = passed_count = 0;
    level_setup_pending = 1;
    cursor_a = submarine_cursor_a = 0;
    cursor_b = submarine_cursor_b = 1;
    for (int32_t& slot : high_scores) slot = 0;
    player_ship.x = 320;
    player_ship.damage = 0;
    for (auto& shell : player_ship.shells) shell.live = 0;
    for (auto& charge : player_ship.charges) charge.live = 0;
    destroy_pixel_image(&sky_image);
  }

  // What the window shows now.
  static Frame visible_frame() {
    Frame frame(640 * 480);
    const uint8_t* pixels = surface_pixels(primary_surface);
    const int pitch = surface_pitch(primary_surface);
    for (int y = 0; y < 480; ++y) std::memcpy(&frame[y * 640], pixels + y * pitch, 640 * 2);
    return frame;
  }

  static bool any_sound_playing() {
    for (int id = 0; id < SOUND_SLOTS; ++id) {
      if (sound_playing(id)) return true;
    }
    return false;
  }

  fs::path file(const std::string& name) const { return dir_.path() / name; }

  flow::TempDir dir_;
  fs::path old_cwd_;
  bool running_ = false;
  Frame water_;
};

// --- Briefings and victory -----------------------------------------------------

const TextLine kHeadingNext = {"Congratulations! Here is your next Mission.", 10, 10, kWhite};
const TextLine kLeft = {"Z: Moves your ship to the left.", 20, 280, kWhite};
const TextLine kRight = {"X: Moves your ship to the right.", 20, 300, kWhite};
const std::vector<TextLine> kAllControls = {
    screens_test::kControls,
    kLeft,
    kRight,
    {"UP ARROW: Shoots out of the turret. Limited to 2 at a time.", 20, 320, kWhite},
    {"DOWN ARROW: Drops a depth charge. Limited to 3 at a time.", 20, 340, kWhite},
    {"LEFT and RIGHT ARROWs: Aims the turret -5 and +5 degrees, respectively.", 20, 360, kWhite},
    screens_test::kBegin};

std::vector<TextLine> join(std::vector<TextLine> a, const std::vector<TextLine>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct PageCase {
  const char* name;
  std::function<void()> show;
  std::vector<TextLine> lines;
  std::function<Sounds()> sounds;  // what the screen plays
};

class PageScreens : public ScreenRun, public ::testing::WithParamInterface<PageCase> {};

// With SPACE held, a page ends at its first read after the 500 ms pause; it
// shows its lines over the water, plays its sound and stops every sound.
TEST_P(PageScreens, ShowTheirLinesPlayTheirSoundAndEndSilent) {
  const PageCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(start());
  const uint32_t before = platform::game_clock();
  c.show();
  EXPECT_EQ(platform::game_clock() - before, 500u + 1u);
  EXPECT_TRUE(screens_test::same_frame(visible_frame(), screens_test::with_text(water_, c.lines)));
  EXPECT_EQ(take_play_log(), c.sounds());
  EXPECT_FALSE(any_sound_playing());
}

const PageCase kPageCases[] = {
    PageCase{
        "briefing_2", [] { story_screens.show_briefing_2(sound_bank.misscom1); },
        join({kHeadingNext,
              {"Level 2: The Japanese send Hayate Hurricane Fighterplanes on a "
               "reconnaissance mission.",
               20, 100, kTeal},
              {"You must aim and destroy at least 10 of these planes before 5 pass by "
               "overhead.",
               20, 120, kTeal},
              {"Remember, it takes 2 shots to take down these fighterplanes.", 20, 140, kTeal},
              {"Don't forget, if you take enough damage, your ship will be sunk.", 20, 160, kTeal}},
             {screens_test::kControls,
              kLeft,
              kRight,
              {"UP ARROW: Shoots out of the turret. Limited to 2 at a time.", 20, 320, kWhite},
              {"LEFT and RIGHT ARROWs: Aims the turret -5 and +5 degrees, "
               "respectively.",
               20, 340, kWhite},
              screens_test::kBegin}),
        [] {
          return Sounds{{sound_bank.misscom1, 0}};
        }},
    PageCase{"briefing_3", [] { story_screens.show_briefing_3(sound_bank.misscom1); },
             join({kHeadingNext,
                   {"Level 3: The third wave of Japanese attack mixes both submarines and "
                    "fighterplanes.",
                    20, 100, kTeal},
                   {"You must be quick and decisive because ammo is limited. If 5 enemies "
                    "get by without",
                    20, 120, kTeal},
                   {"being destroyed, you lose. You must destroy at least 15 enemy units "
                    "inorder for the",
                    20, 140, kTeal},
                   {"Japanese to fall back.", 20, 160, kTeal}},
                  kAllControls),
             [] {
               return Sounds{{sound_bank.misscom1, 0}};
             }},
    PageCase{"briefing_4", [] { story_screens.show_briefing_4(sound_bank.misscom1); },
             join({kHeadingNext,
                   {"Level 4: The fourth wave of attack is similar to the third, except "
                    "this time there",
                    20, 100, kTeal},
                   {"are many more enemy units on the way. You must destroy at least 20 "
                    "enemy units out",
                    20, 120, kTeal},
                   {" of the 25 units.", 20, 140, kTeal}},
                  kAllControls),
             [] {
               return Sounds{{sound_bank.misscom1, 0}};
             }},
    PageCase{"briefing_5", [] { story_screens.show_briefing_5(sound_bank.misscom1); },
             join({kHeadingNext,
                   {"Level 5: USS Microship still stands! Beware of the Kamikaze fighters, "
                    "however.",
                    20, 100, kTeal},
                   {"The Japanese have decided to go all out to try to destroy your ship. "
                    "You must",
                    20, 120, kTeal},
                   {"wipe out all of the enemy units inorder to save the harbor.", 20, 140, kTeal}},
                  kAllControls),
             [] {
               return Sounds{{sound_bank.misscom1, 0}};
             }},
    PageCase{"victory",
             [] { story_screens.show_victory(sound_bank.lvl1); },
             {{"CONGRATULATIONS! YOU HAVE DESTROYED THE EVIL POWER!", 20, 100, kRed},
              {"The USS Microship still stands!", 20, 120, kWhite},
              screens_test::kContinue},
             [] {
               return Sounds{{sound_bank.lvl1, 1}};
             }}};

INSTANTIATE_TEST_SUITE_P(Screens, PageScreens, ::testing::ValuesIn(kPageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Reading over the harbour picture ---------------------------------------------

// WCAG relative luminance of a 5.6.5 pixel as the window shows it.
double pixel_luminance(uint16_t p) {
  auto linear = [](int v) {
    const double u = v / 255.0;
    return u <= 0.04045 ? u / 12.92 : std::pow((u + 0.055) / 1.055, 2.4);
  };
  const int r = (p >> 11) << 3 | (p >> 13), g = ((p >> 5) & 63) << 2 | ((p >> 9) & 3),
            b = (p & 31) << 3 | ((p >> 2) & 7);
  return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

// The lowest contrast of any glyph of `shot` against the picture `bare`
// behind it: a glyph is 8-connected pixels of one colour that differ from
// the picture; behind it lies every pixel of its box, one pixel wider on each
// side. `where` says which glyph.
double lowest_glyph_contrast(const Frame& bare, const Frame& shot, std::string& where) {
  std::vector<bool> seen(shot.size(), false);
  double lowest = 1e9;
  for (int start = 0; start < 640 * 480; ++start) {
    if (seen[start] || shot[start] == bare[start]) continue;
    const uint16_t colour = shot[start];
    int x0 = 640, y0 = 480, x1 = -1, y1 = -1;
    std::vector<int> stack{start};
    seen[start] = true;
    while (!stack.empty()) {
      const int at = stack.back();
      stack.pop_back();
      const int x = at % 640, y = at / 640;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int qx = x + dx, qy = y + dy, q = qy * 640 + qx;
          if (qx < 0 || qx >= 640 || qy < 0 || qy >= 480 || seen[q]) continue;
          if (shot[q] == bare[q] || shot[q] != colour) continue;
          seen[q] = true;
          stack.push_back(q);
        }
    }
    const double text = pixel_luminance(colour);
    for (int y = std::max(0, y0 - 1); y <= std::min(479, y1 + 1); ++y)
      for (int x = std::max(0, x0 - 1); x <= std::min(639, x1 + 1); ++x) {
        const double behind = pixel_luminance(bare[y * 640 + x]);
        const double c = (std::max(text, behind) + 0.05) / (std::min(text, behind) + 0.05);
        if (c < lowest) {
          lowest = c;
          where = "glyph at (" + std::to_string(x0) + ", " + std::to_string(y0) + ")";
        }
      }
  }
  return lowest;
}

// Every line of every screen, drawn over the build's own harbour picture as
// the game draws it, reads at 4.5:1 or more against every pixel behind each
// of its glyphs: white, teal and red alike.
TEST(ScreenText, ReadsOnTheHarbourPicture) {
  const Frame water = screens_test::picture_frame(TM_BUILD_DIR "/graphics/water2.bmp");
  struct Screen {
    std::string name;
    std::vector<TextLine> lines;
  };
  const TextLine kContinue = screens_test::kContinue;
  std::vector<Screen> screens = {
      {"title",
       {{"Tidemarrow", 235, 160, kRed}, {"A Tidemarrow team production", 167, 180, kTeal}}},
      {"story_1",
       {{"It is a beautiful day off the coast of Hawaii here in December of 1941.", 20, 100, kTeal},
        {"The sun is shining and the seagulls are singing.", 20, 120, kTeal},
        kContinue}},
      {"story_2",
       {{"You are minding your own business, mopping the deck of the USS Microship.", 20, 100,
         kTeal},
        {"Suddenly...", 20, 120, kTeal},
        kContinue}},
      {"story_3",
       {{"You are knocked off your feet as the entire ship shakes and rattles", 20, 100, kTeal},
        {"as if there was an earthquake.", 20, 120, kTeal},
        kContinue}},
      {"story_4",
       {{"The siren begins to sound as the entire fleet struggles to man their battle "
         "stations.",
         20, 100, kTeal},
        {"More than half of your crewmates have been knocked overboard.", 20, 120, kTeal},
        kContinue}},
      {"story_5",
       {{"You are now in first command of the USS Microship.", 20, 100, kTeal},
        {"You must direct her to victory over the invading Japanese Navy. Good luck!", 20, 120,
         kTeal},
        kContinue}},
      {"briefing_1",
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
        kLeft,
        kRight,
        {"DOWN ARROW: Drops a depth charge. Limited to 3 at a time.", 20, 320, kWhite},
        screens_test::kBegin}},
      // The table at its widest: every score and the player's as long as
      // they can be.
      {"table",
       {{"HIGHSCORES", 314, 80, kWhite},
        {"-2147483648 Points", 314, 100, kWhite},
        {"-2147483648 Points", 314, 120, kWhite},
        {"-2147483648 Points", 314, 140, kWhite},
        {"-2147483648 Points", 314, 160, kWhite},
        {"-2147483648 Points", 314, 180, kWhite},
        {"Your score is -2147483648", 314, 200, kRed},
        {"Press [SPACE] to start over", 314, 260, kWhite},
        {"Press [ESC] to quit", 314, 280, kWhite}}},
  };
  for (const PageCase& page : kPageCases) screens.push_back({page.name, page.lines});
  for (const Screen& screen : screens) {
    std::string where;
    const double lowest =
        lowest_glyph_contrast(water, screens_test::with_text(water, screen.lines), where);
    std::printf("%-11s lowest contrast %.2f:1\n", screen.name.c_str(), lowest);
    EXPECT_GE(lowest, 4.5) << screen.name << ": " << where;
  }
}

TEST_F(ScreenRun, SoundBankHoldsTheFixtureIds) {
  // The page cases above compare against sound_bank; make sure it is filled.
  ASSERT_NO_FATAL_FAILURE(start());
  EXPECT_EQ(sound_bank.misscom1, screens_test::kMissionCall);
  EXPECT_EQ(sound_bank.lvl1, screens_test::kLevel1Music);
  EXPECT_EQ(sound_bank.gameover, screens_test::kGameOver);
}

// The victory music loops until SPACE; SPACE pressed late ends it there.
TEST_F(ScreenRun, VictoryMusicLoopsUntilSpace) {
  ASSERT_NO_FATAL_FAILURE(start("5000ms down SPACE\n"));
  story_screens.show_victory(sound_bank.lvl1);
  EXPECT_EQ(platform::game_clock(), 5000u);
  EXPECT_EQ(take_play_log(), (Sounds{{sound_bank.lvl1, 1}}));
  EXPECT_FALSE(any_sound_playing());
}

TEST_F(ScreenRun, MissingWaterPictureLeavesTheBriefingBlack) {
  ASSERT_NO_FATAL_FAILURE(start(kSpaceHeld, 0, false));
  story_screens.show_victory(sound_bank.lvl1);
  EXPECT_TRUE(screens_test::same_frame(
      visible_frame(), screens_test::with_text(
                           Frame(640 * 480, 0),
                           {{"CONGRATULATIONS! YOU HAVE DESTROYED THE EVIL POWER!", 20, 100, kRed},
                            {"The USS Microship still stands!", 20, 120, kWhite},
                            screens_test::kContinue})));
}

// Heap bytes in use, counting the large blocks that malloc maps on their own.
size_t bytes_in_use() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// Each screen frees its own background: memory in use does not grow with
// the number of screens shown.
TEST_F(ScreenRun, ScreensGiveTheirBackgroundBack) {
  ASSERT_NO_FATAL_FAILURE(start());
  constexpr size_t kBackground = 640 * 480 * 2;
  story_screens.show_briefing_3(sound_bank.misscom1);  // first use: font caches
  show_game_over(0);
  const size_t before = bytes_in_use();
  for (int i = 0; i < 4; ++i) {
    story_screens.show_briefing_2(sound_bank.misscom1);
    story_screens.show_victory(sound_bank.lvl1);
    show_game_over(i);  // rebuilds sky_image: the old pixels are freed first
  }
  const size_t after = bytes_in_use();
  EXPECT_LT(after, before + kBackground) << "grew by " << (after - before) << " bytes";
}

// --- Game over -------------------------------------------------------------------

// The last frame of play: a pattern without black.
Frame last_frame_of_play() {
  Frame frame(640 * 480);
  for (int i = 0; i < 640 * 480; ++i) frame[i] = static_cast<uint16_t>(0x0841 + (i % 977));
  return frame;
}

void draw_onto_back_surface(const Frame& frame) {
  uint8_t* pixels = surface_pixels(back_surface);
  const int pitch = surface_pitch(back_surface);
  for (int y = 0; y < 480; ++y) std::memcpy(pixels + y * pitch, &frame[y * 640], 640 * 2);
}

// The picture is laid over the last frame with black left out; after its
// pause the game-over screen ends at the first read with SPACE down and the
// table follows.
TEST_F(ScreenRun, GameOverLaysItsPictureOverTheLastFrame) {
  constexpr uint32_t kPause = 500;
  ASSERT_NO_FATAL_FAILURE(
      start(kSpaceHeld, 0, true, {{kPause, "game_over.png"}, {kPause + 1 + kPause, "table.png"}}));
  const Frame play = last_frame_of_play();
  draw_onto_back_surface(play);
  show_game_over(7);

  Frame expected = play;
  const Frame picture = screens_test::picture_frame(file("graphics/gameover.bmp"));
  for (size_t i = 0; i < expected.size(); ++i) {
    if (picture[i]) expected[i] = picture[i];
  }
  EXPECT_TRUE(
      screens_test::same_frame(screens_test::screenshot_frame(file("game_over.png")), expected));
  EXPECT_TRUE(screens_test::same_frame(
      screens_test::screenshot_frame(file("table.png")),
      screens_test::with_text(water_, {{"HIGHSCORES", 314, 80, kWhite},
                                       {"7 Points", 314, 100, kWhite},
                                       {"0 Points", 314, 120, kWhite},
                                       {"0 Points", 314, 140, kWhite},
                                       {"0 Points", 314, 160, kWhite},
                                       {"0 Points", 314, 180, kWhite},
                                       {"Your score is 7", 314, 200, kRed},
                                       {"Press [SPACE] to start over", 314, 260, kWhite},
                                       {"Press [ESC] to quit", 314, 280, kWhite}})));
  EXPECT_EQ(take_play_log(), (Sounds{{sound_bank.gameover, 0}}));
  EXPECT_EQ(game_state, 0);
  EXPECT_EQ(flow::read_file(file("highscores.dat")), "7\n0\n0\n0\n0\n");
}

// Escape does not end the game-over screen; only SPACE does.
TEST_F(ScreenRun, GameOverIgnoresEscape) {
  ASSERT_NO_FATAL_FAILURE(start("0ms down ESCAPE\n3000ms up ESCAPE\n3000ms down SPACE\n"));
  show_game_over(3);
  EXPECT_EQ(game_state, 0);
  EXPECT_TRUE(platform::peek_message() == platform::Message::none);
}

// --- The high-score table ---------------------------------------------------------

struct KeyCase {
  const char* name;
  const char* script;
  uint32_t clock_start;
  int32_t state_after;
  bool quit_posted;
  uint32_t game_clock_after;
};

class TableKeys : public ScreenRun, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(TableKeys, SpaceRestartsEscapeQuits) {
  const KeyCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(start(c.script, c.clock_start));
  game_state = 10;
  play_sound(sound_bank.lvl1, 1);
  show_high_scores(4);
  EXPECT_EQ(game_state, c.state_after);
  EXPECT_EQ(platform::game_clock(), c.game_clock_after);
  const platform::Message message = platform::peek_message();
  EXPECT_EQ(message == platform::Message::destroy, c.quit_posted);
  if (c.quit_posted) {
    EXPECT_FALSE(any_sound_playing());
  }
  EXPECT_EQ(high_scores[0], 4);
}

// The table pauses 500 ms, then listens at the first read. With the clock
// started 500 ms before it wraps, the key reference 0 lies only 0 ms behind
// after the pause: both keys wait until the clock reads 400.
constexpr uint32_t kWrapStart = 0xFFFFFFFFu - 499u;
INSTANTIATE_TEST_SUITE_P(
    Keys, TableKeys,
    ::testing::Values(
        KeyCase{"space", "0ms down SPACE\n", 0, 0, false, 501},
        KeyCase{"escape", "0ms down ESCAPE\n", 0, 11, true, 501},
        KeyCase{"space_beats_escape", "0ms down SPACE\n0ms down ESCAPE\n", 0, 0, false, 501},
        KeyCase{"space_pressed_later", "2000ms down SPACE\n", 0, 0, false, 2000},
        KeyCase{"space_waits_400ms_from_reference", "0ms down SPACE\n", kWrapStart, 0, false, 900},
        KeyCase{"escape_waits_400ms_from_reference", "0ms down ESCAPE\n", kWrapStart, 11, true,
                900}),
    [](const auto& info) { return std::string(info.param.name); });

// SPACE resets everything a new game needs; the destroyer restarts at 315.
TEST_F(ScreenRun, RestartResetsTheGame) {
  ASSERT_NO_FATAL_FAILURE(start());
  game_state = 5;
  total_score = 9;
  level_score = 4;
  passed_count = 3;
  level_setup_pending = 0;
  cursor_a = 6, cursor_b = 7, submarine_cursor_a = 8, submarine_cursor_b = 9;
  player_ship.x = 100;
  player_ship.damage = 2;
  for (auto& shell : player_ship.shells) shell.live = 1;
  for (auto& charge : player_ship.charges) charge.live = 1;
  show_high_scores(total_score);

  EXPECT_EQ(game_state, 0);
  EXPECT_EQ(total_score, 9) << "cleared by the new game, not here";
  EXPECT_EQ(level_score, 0);
  EXPECT_EQ(passed_count, 0);
  EXPECT_EQ(level_setup_pending, 1);
  EXPECT_EQ(cursor_a, 0);
  EXPECT_EQ(cursor_b, 1);
  EXPECT_EQ(submarine_cursor_a, 0);
  EXPECT_EQ(submarine_cursor_b, 1);
  EXPECT_EQ(player_ship.x, 315);
  EXPECT_EQ(player_ship.damage, 0);
  for (const auto& shell : player_ship.shells) EXPECT_EQ(shell.live, 0);
  for (const auto& charge : player_ship.charges) EXPECT_EQ(charge.live, 0);
  // Both surfaces cleared: the next pass presents black until the intro draws.
  EXPECT_TRUE(screens_test::same_frame(visible_frame(), Frame(640 * 480, 0)));
}

// State 10 runs the victory screen and the table in one pass; SPACE starts a
// new game whose intro clears the total.
TEST_F(ScreenRun, VictoryThenTableThenNewGame) {
  ASSERT_NO_FATAL_FAILURE(start());
  const int32_t table[6] = {20, 12, 5, 0, 0, 0};
  std::copy(table, table + 6, high_scores);
  game_state = 10;
  total_score = 12;
  run_frame();
  EXPECT_EQ(game_state, 0);
  EXPECT_EQ(take_play_log(), (Sounds{{sound_bank.lvl1, 1}}));
  EXPECT_EQ(std::vector<int32_t>(high_scores, high_scores + 5),
            (std::vector<int32_t>{20, 12, 12, 5, 0}));
  EXPECT_EQ(flow::read_file(file("highscores.dat")), "20\n12\n12\n5\n0\n");

  run_frame();  // intro and level-1 briefing
  EXPECT_EQ(game_state, 1);
  EXPECT_EQ(total_score, 0);
  EXPECT_EQ(player_ship.x, 315);
}

// A table that cannot be saved is still ranked and shown, and play goes on.
TEST_F(ScreenRun, UnwritableTableStillRanksAndPlaysOn) {
  ASSERT_NO_FATAL_FAILURE(start());
  fs::remove(file("highscores.dat"));
  fs::create_directory(file("highscores.dat"));
  high_scores[0] = 10;
  show_high_scores(15);
  EXPECT_EQ(game_state, 0);
  EXPECT_EQ(high_scores[0], 15);
  EXPECT_EQ(high_scores[1], 10);
  EXPECT_TRUE(fs::is_directory(file("highscores.dat")));
  EXPECT_FALSE(fs::exists(file("highscores.dat.tmp")));
}

}  // namespace
