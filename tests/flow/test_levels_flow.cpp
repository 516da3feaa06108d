// The levels in the built game, headless, checked through the trace: losses
// by enemies that get past and by wrecks on the hull, wins with their counts,
// every level won and lost, the keys and their cool-downs, the destroyer's
// clamps, and shells and charges in flight.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game/data_files.h"
#include "tests/flow/flow_util.h"
#include "tests/flow/test_levels_autopilot.h"

namespace {

namespace fs = std::filesystem;

// The ids the game gives its sounds: their places in its table of files.
enum : int {
  kLevel1Music = data_files::lvl1,
  kExplosion = data_files::exp1,
  kWeapon = data_files::hweapon1,
  kStrike = data_files::exp2,
  kGameOver = data_files::gameover
};

// One pass of the trace, the fields the tests read.
struct Pass {
  long long frame, clock, game_state, total_score, level_score, passed_count;
  long long ship_x, turret_angle, damage;
  std::string line;
  std::string sounds;  // the raw JSON array
  std::string ship;
  bool played(int id, int flags) const {
    char pair[32];
    std::snprintf(pair, sizeof pair, "[%d,%d]", id, flags);
    return sounds.find(pair) != std::string::npos;
  }
};

std::vector<Pass> read_trace(const fs::path& file) {
  std::vector<Pass> passes;
  for (const std::string& line : flow::read_lines(file)) {
    Pass p;
    p.line = line;
    p.frame = flow::json_int(line, "frame");
    p.clock = flow::json_int(line, "clock");
    p.game_state = flow::json_int(line, "game_state");
    p.total_score = flow::json_int(line, "total_score");
    p.level_score = flow::json_int(line, "level_score");
    p.passed_count = flow::json_int(line, "passed_count");
    p.ship = flow::json_value(line, "ship");
    p.ship_x = flow::json_int(p.ship, "x");
    p.turret_angle = flow::json_int(p.ship, "turret_angle");
    p.damage = flow::json_int(p.ship, "damage");
    p.sounds = flow::json_value(line, "sounds");
    passes.push_back(p);
  }
  return passes;
}

// The n-th element (from 0) of a JSON array of objects or arrays.
[[maybe_unused]] std::string element(const std::string& array, int n) {
  int depth = 0, index = 0;
  size_t start = 0;
  for (size_t i = 0; i < array.size(); ++i) {
    const char c = array[i];
    if (c == '[' || c == '{') {
      if (depth == 1 && index == n) start = i;
      ++depth;
    } else if (c == ']' || c == '}') {
      --depth;
      if (depth == 1) {
        if (index == n) return array.substr(start, i + 1 - start);
        ++index;
      }
    }
  }
  return "";
}

class LevelFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    fs::create_directories(dir_.path() / "graphics");
    fs::create_directories(dir_.path() / "sounds");
    for (const data_files::DataFile& sound : data_files::kSounds) {
      flow::write_wav8(dir_.path() / sound.path, flow::square_wave(50, 30));
    }
    flow::link_build_folder(dir_.path(), "fonts");
  }
  fs::path file(const std::string& name) const { return dir_.path() / name; }

  // Runs the built game with a key script; the trace's passes.
  std::vector<Pass> run(const std::string& script, uint64_t frames, uint32_t seed = 1) {
    std::ofstream(file("keys.txt")) << script;
    const flow::RunResult result = flow::run_game(
        dir_.path(), {"--seed", std::to_string(seed), "--script", "keys.txt", "--max-frames",
                      std::to_string(frames), "--trace", "trace.jsonl"});
    EXPECT_EQ(result.exit_code, 0) << result.errors;
    return read_trace(file("trace.jsonl"));
  }

  // Plays with the autopilot, then replays its keys in the built game: the
  // two traces must agree pass for pass. The built game's passes.
  std::vector<Pass> play(const autopilot::Policy& policy, uint32_t seed, uint64_t frames) {
    fs::remove(file("highscores.dat"));  // both runs start from an empty table
    EXPECT_TRUE(autopilot::play(dir_.path(), policy, seed, frames, file("pilot.jsonl"),
                                file("pilot_keys.txt")));
    const std::string script = flow::read_file(file("pilot_keys.txt"));
    fs::remove(file("highscores.dat"));
    std::vector<Pass> passes = run(script, frames, seed);
    const std::vector<std::string> pilot = flow::read_lines(file("pilot.jsonl"));
    EXPECT_EQ(pilot.size(), passes.size());
    for (size_t i = 0; i < pilot.size() && i < passes.size(); ++i) {
      if (pilot[i] != passes[i].line) {
        ADD_FAILURE() << "the replay differs from the played game at pass " << i + 1;
        break;
      }
    }
    return passes;
  }

  flow::TempDir dir_;
};

// The first pass at or after `from` whose game state is `state`, or -1.
int first_pass(const std::vector<Pass>& passes, long long state, size_t from = 0) {
  for (size_t i = from; i < passes.size(); ++i) {
    if (passes[i].game_state == state) return static_cast<int>(i);
  }
  return -1;
}

// The high-score table of a first game: its score, then four zeros.
std::string table_with(long long score) {
  char text[48];
  std::snprintf(text, sizeof text, "[%lld,0,0,0,0]", score);
  return text;
}

// A lost level: the pass whose level frame ran the game-over screen and,
// with SPACE held, the high scores and the restart (state 0 after it).
int first_loss(const std::vector<Pass>& passes, long long level_state) {
  for (size_t i = 1; i < passes.size(); ++i) {
    if (passes[i - 1].game_state == level_state && passes[i].game_state == 0) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// ---- Level 1 without a shot: three submarines get past ------------------------------

TEST_F(LevelFlow, LevelOneIsLostWhenTheThirdSubmarineGetsPast) {
  const std::vector<Pass> passes = run("f1 down SPACE\n", 900, 7);
  ASSERT_FALSE(passes.empty());

  // Which frame each submarine gets past, from the speeds the seed gives
  // (the depth is drawn after each speed): two in play, cursor A's record
  // looked at before B's, the next record entering the frame after one
  // leaves. Pass 2 is the first level frame.
  uint32_t seed_state = 7;
  auto rand = [&seed_state] {
    seed_state = seed_state * 214013u + 2531011u;
    return static_cast<int>((seed_state >> 16) & 0x7FFF);
  };
  std::vector<int> speed(20);
  for (int i = 0; i < 20; ++i) {
    speed[i] = rand() % 3 + 2;
    rand();
  }
  struct Slot {
    int record, moves;
  };
  Slot slots[2] = {{0, 0}, {1, 0}};
  int next = 2;
  std::vector<int> gone_at;
  for (int frame = 2; gone_at.size() < 3; ++frame) {
    for (Slot& slot : slots) {
      if (-170 + ++slot.moves * speed[slot.record] < 638) continue;
      gone_at.push_back(frame);
      slot = {next++, 0};
    }
  }

  for (size_t k = 0; k < 2; ++k) {
    const Pass& before = passes[gone_at[k] - 2];
    const Pass& at = passes[gone_at[k] - 1];
    EXPECT_EQ(at.frame, gone_at[k]);
    EXPECT_EQ(before.passed_count, static_cast<long long>(k));
    EXPECT_EQ(at.passed_count, static_cast<long long>(k + 1));
    EXPECT_EQ(at.game_state, 1);
  }
  const int loss = first_loss(passes, 1);
  ASSERT_GE(loss, 0);
  EXPECT_EQ(passes[loss].frame, gone_at[2]);
  EXPECT_EQ(passes[loss - 1].passed_count, 2);
  EXPECT_TRUE(passes[loss].played(kGameOver, 0));
  // Every frame before it was paced at 33 ms; the loss pass paused well over it.
  EXPECT_EQ(passes[loss - 1].clock - passes[loss - 2].clock, 33);
  EXPECT_GE(passes[loss].clock - passes[loss - 1].clock, 500 + 33);
  EXPECT_EQ(first_pass(passes, 2), -1);  // never won
}

}  // namespace

// ---- Played games: the autopilot's keys replayed by the built game -----------------

// With this seed the autopilot wins all five levels in its first game.
constexpr uint32_t kWinningSeed = 19;
constexpr uint64_t kWholeGame = 3200;

struct LevelFacts {
  long long state, next_state, music, count, passed_limit;
};
const LevelFacts kLevelFacts[5] = {
    {1, 2, 1, 13, 3}, {3, 4, 2, 10, 5}, {5, 6, 3, 15, 5}, {7, 8, 4, 25, 5}, {9, 10, 5, 30, 1}};

TEST_F(LevelFlow, EveryLevelIsWonAndTheGameStartsOverAfterTheVictory) {
  const std::vector<Pass> passes = play({}, kWinningSeed, kWholeGame);
  ASSERT_FALSE(passes.empty());
  size_t from = 0;
  long long total_before = 0;
  for (const LevelFacts& level : kLevelFacts) {
    SCOPED_TRACE(level.state);
    const int first = first_pass(passes, level.state, from);
    ASSERT_GE(first, 0);
    // Its first frame is the pass after the briefing: the music starts, looped.
    ASSERT_LT(first + 1, static_cast<int>(passes.size()));
    EXPECT_TRUE(passes[first + 1].played(static_cast<int>(level.music), 1));
    const int won = first_pass(passes, level.next_state, first);
    ASSERT_GE(won, 0) << "never won";
    EXPECT_EQ(first_loss(passes, level.state), -1);
    // Won in the pass the last enemy left play: everything in play counted.
    const Pass& before = passes[won - 1];
    EXPECT_LT(before.level_score + before.passed_count, level.count);
    EXPECT_LT(before.passed_count, level.passed_limit);
    EXPECT_EQ(passes[won].level_score, 0);
    EXPECT_EQ(passes[won].passed_count, 0);
    EXPECT_EQ(flow::json_value(passes[won].line, "cursors"), "[0,1,0,1]");
    // Every hit scored one point and played one explosion.
    long long explosions = 0;
    for (int i = first; i <= won; ++i) {
      for (size_t at = passes[i].sounds.find("[6,0]"); at != std::string::npos;
           at = passes[i].sounds.find("[6,0]", at + 1)) {
        ++explosions;
      }
    }
    EXPECT_EQ(passes[won].total_score - total_before, explosions);
    EXPECT_GE(passes[won].total_score - total_before, level.count - level.passed_limit + 1);
    total_before = passes[won].total_score;
    from = won;
  }
  // Level 5 allows no enemy past: all thirty were destroyed.
  const int victory = first_pass(passes, 10);
  EXPECT_EQ(passes[victory].total_score - passes[first_pass(passes, 8)].total_score, 30);
  // The victory and high-score screens run in the next pass; SPACE starts over.
  ASSERT_LT(victory + 1, static_cast<int>(passes.size()));
  EXPECT_EQ(passes[victory + 1].game_state, 0);
  EXPECT_EQ(flow::json_value(passes[victory + 1].line, "high_scores"),
            table_with(passes[victory].total_score));
}

class LevelLoss : public LevelFlow, public ::testing::WithParamInterface<int> {};

// Idle in level L (the levels before it won): enemies get past until the
// level's limit, and the game-over screen runs in that frame.
TEST_P(LevelLoss, IdleLevelIsLostAtItsLimitOfEnemiesPast) {
  const int level = GetParam();
  const LevelFacts& facts = kLevelFacts[level - 1];
  autopilot::Policy policy;
  policy.idle_level = level;
  const std::vector<Pass> passes = play(policy, kWinningSeed, kWholeGame);
  const int loss = first_loss(passes, facts.state);
  ASSERT_GT(loss, 0);
  const Pass& before = passes[loss - 1];
  EXPECT_EQ(before.passed_count, facts.passed_limit - 1);
  EXPECT_EQ(before.damage, 0);
  EXPECT_TRUE(passes[loss].played(kGameOver, 0));
  // The restart: counters back to their starting values, the destroyer at 315.
  EXPECT_EQ(passes[loss].level_score, 0);
  EXPECT_EQ(passes[loss].passed_count, 0);
  EXPECT_EQ(passes[loss].ship_x, 315);
  EXPECT_EQ(flow::json_value(passes[loss].line, "cursors"), "[0,1,0,1]");
  // The high-score table took the game's total.
  EXPECT_EQ(flow::json_value(passes[loss].line, "high_scores"),
            table_with(passes[loss].total_score));
  EXPECT_EQ(passes[loss].total_score, before.total_score);
  EXPECT_EQ(first_pass(passes, facts.next_state), -1);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelLoss, ::testing::Values(1, 2, 3, 4, 5), [](const auto& info) {
  char name[16];
  std::snprintf(name, sizeof name, "level_%d", info.param);
  return std::string(name);
});

TEST_F(LevelFlow, TwoWrecksOnTheHullSinkTheDestroyerAndLoseTheLevel) {
  autopilot::Policy policy;
  policy.under_wrecks_level = 2;
  const std::vector<Pass> passes = play(policy, kWinningSeed, kWholeGame);
  const int loss = first_loss(passes, 3);
  ASSERT_GT(loss, 0);
  EXPECT_EQ(passes[loss - 1].damage, 1);
  EXPECT_LT(passes[loss - 1].passed_count, 5);
  EXPECT_TRUE(passes[loss].played(kStrike, 0));
  EXPECT_TRUE(passes[loss].played(kGameOver, 0));
  EXPECT_LT(passes[loss].sounds.find("[11,0]"), passes[loss].sounds.find("[12,0]"));
  // The first strike: damage 1 and the strike's sound in the same pass, and
  // the wreck gone from play.
  int first_strike = -1;
  for (int i = first_pass(passes, 3); i < loss; ++i) {
    if (passes[i].damage == 1) {
      first_strike = i;
      break;
    }
  }
  ASSERT_GT(first_strike, 0);
  EXPECT_TRUE(passes[first_strike].played(kStrike, 0));
  EXPECT_EQ(passes[first_strike - 1].damage, 0);
  int wrecks_gone = 0;
  const std::string planes_before = flow::json_value(passes[first_strike - 1].line, "planes");
  const std::string planes_after = flow::json_value(passes[first_strike].line, "planes");
  for (int j = 0; j < 20; ++j) {
    if (flow::json_int(element(planes_before, j), "state") == 2 &&
        flow::json_int(element(planes_after, j), "state") == 0) {
      ++wrecks_gone;
    }
  }
  EXPECT_EQ(wrecks_gone, 1);
}

// Level 1 is won when sunk + passed reach 13, whichever way they add up.
TEST_F(LevelFlow, LevelOneIsWonWithElevenSunkAndTwoPast) {
  autopilot::Policy policy;
  policy.spared_in_level_1 = {3, 8};
  const std::vector<Pass> passes = play(policy, kWinningSeed, 1200);
  const int won = first_pass(passes, 2);
  ASSERT_GT(won, 0);
  EXPECT_EQ(passes[won].total_score, 11);
  long long most_passed = 0;
  for (int i = 0; i < won; ++i) most_passed = std::max(most_passed, passes[i].passed_count);
  EXPECT_LE(most_passed, 2);
  EXPECT_GE(passes[won - 1].level_score + passes[won - 1].passed_count, 11);
  // The two that got past are the ones the player let through: wrecks at the
  // right edge.
  const std::string subs = flow::json_value(passes[won].line, "submarines");
  for (int spared : {3, 8}) {
    EXPECT_GE(flow::json_int(element(subs, spared), "x"), 638) << spared;
  }
}

TEST_F(LevelFlow, TenSunkAndTheLastOneGettingPastThirdIsALoss) {
  autopilot::Policy policy;
  policy.spared_in_level_1 = {3, 8, 12};
  const std::vector<Pass> passes = play(policy, kWinningSeed, 1500);
  const int loss = first_loss(passes, 1);
  ASSERT_GT(loss, 0);
  // 10 + 3 is the level's total, but the loss is checked first.
  EXPECT_EQ(passes[loss - 1].level_score, 10);
  EXPECT_EQ(passes[loss - 1].passed_count, 2);
  EXPECT_EQ(passes[loss].total_score, 10);
  EXPECT_EQ(first_pass(passes, 2), -1);
  EXPECT_TRUE(passes[loss].played(kGameOver, 0));
}

// ---- Scripted keys ---------------------------------------------------------------

// The first level frame is pass 2: the intro and the briefing take pass 1.
constexpr char kThroughTheIntro[] = "f1 down SPACE\nf2 up SPACE\n";

TEST_F(LevelFlow, TurretTurnsFiveDegreesAFrameAndStopsAtLevel) {
  const std::vector<Pass> passes = run(
      std::string(kThroughTheIntro) + "f2 down LEFT\nf12 up LEFT\nf12 down RIGHT\nf52 up RIGHT\n",
      55);
  ASSERT_EQ(passes.size(), 55u);
  long long angle = 45;
  for (size_t i = 1; i < passes.size(); ++i) {
    const long long pass = passes[i].frame;
    if (pass < 12) angle = std::max(0LL, angle - 5);
    if (pass >= 12 && pass < 52) angle = std::min(180LL, angle + 5);
    EXPECT_EQ(passes[i].turret_angle, angle) << "pass " << pass;
  }
  // Where the barrel's tip lies, relative to its base at (2x + 150, 190) in
  // byte units.
  struct Tip {
    long long angle, dx, dy;
  };
  for (Tip tip : {Tip{0, -24, 0}, Tip{5, -24, -2}, Tip{45, -17, -9}, Tip{90, -1, -12},
                  Tip{135, 16, -9}, Tip{175, 23, -2}, Tip{180, 24, 0}}) {
    bool seen = false;
    for (const Pass& p : passes) {
      if (p.turret_angle != tip.angle || p.game_state != 1) continue;
      seen = true;
      const std::string barrel = flow::json_value(p.ship, "barrel");
      long long b[4];
      ASSERT_EQ(std::sscanf(barrel.c_str(), "[%lld,%lld,%lld,%lld]", &b[0], &b[1], &b[2], &b[3]),
                4);
      EXPECT_EQ(b[0], 2 * p.ship_x + 150) << tip.angle;
      EXPECT_EQ(b[1], 190) << tip.angle;
      EXPECT_EQ(b[2] - b[0], tip.dx) << tip.angle;
      EXPECT_EQ(b[3] - b[1], tip.dy) << tip.angle;
    }
    EXPECT_TRUE(seen) << tip.angle;
  }
}

TEST_F(LevelFlow, DestroyerSailsFivePixelsAFrameBetweenTheEdges) {
  const std::vector<Pass> passes =
      run(std::string(kThroughTheIntro) + "f2 down Z\nf80 up Z\nf80 down X\nf200 up X\n", 205);
  ASSERT_EQ(passes.size(), 205u);
  EXPECT_EQ(passes[0].ship_x, 320);
  long long x = 320;
  for (size_t i = 1; i < passes.size(); ++i) {
    const long long pass = passes[i].frame;
    if (pass < 80) x = std::max(0LL, x - 5);
    if (pass >= 80 && pass < 200) x = std::min(494LL, x + 5);
    EXPECT_EQ(passes[i].ship_x, x) << "pass " << pass;
  }
  EXPECT_EQ(passes[64].ship_x, 0);     // pass 65: 64 frames of Z from 320
  EXPECT_EQ(passes[100].ship_x, 110);  // pass 101: 22 frames of X from 0
  EXPECT_EQ(passes[199].ship_x, 494);
}

// UP held: a shell every 400 ms at most, that is every 13th frame of 33 ms;
// Z held with it sails only on those frames, and a try with both shells in
// flight launches nothing but restarts the cool-down.
TEST_F(LevelFlow, HeldFireKeyFiresEvery400msAndBlocksSailing) {
  const std::vector<Pass> passes = run(std::string(kThroughTheIntro) +
                                           "f2 down RIGHT\nf11 up RIGHT\n"  // 45 -> 90 degrees
                                           "f11 down UP\nf11 down Z\n",
                                       130);
  ASSERT_EQ(passes.size(), 130u);
  EXPECT_EQ(passes[9].turret_angle, 90);
  long long launched[2] = {-100, -100};  // a shell straight up lives 35 frames
  long long x = 320;
  int shots = 0, empty_tries = 0;
  for (long long pass = 11; pass <= 130; ++pass) {
    const Pass& p = passes[pass - 1];
    const bool try_now = (pass - 11) % 13 == 0;
    bool fired = false;
    if (try_now) {
      x -= 5;
      for (long long& slot : launched) {
        if (slot + 34 < pass) {
          slot = pass;
          fired = true;
          break;
        }
      }
      (fired ? shots : empty_tries) += 1;
    }
    EXPECT_EQ(p.played(kWeapon, 0), fired) << "pass " << pass;
    EXPECT_EQ(p.ship_x, x) << "pass " << pass;
  }
  EXPECT_GE(shots, 6);
  EXPECT_GE(empty_tries, 2);
}

TEST_F(LevelFlow, FireAndDropTogetherAndTheirFlights) {
  // With seed 2 no submarine crosses the charge's path.
  const std::vector<Pass> passes = run(
      std::string(kThroughTheIntro) + "f2 down UP\nf2 down DOWN\nf3 up UP\nf3 up DOWN\n", 126, 2);
  ASSERT_EQ(passes.size(), 126u);
  ASSERT_EQ(passes[125].total_score, 0);
  // The level's music first, then the shell's and the charge's sound.
  EXPECT_EQ(passes[1].sounds, "[[1,1],[7,0],[7,0]]");
  const std::string shell = element(flow::json_value(passes[1].line, "shells"), 0);
  EXPECT_EQ(flow::json_int(shell, "live"), 1);
  EXPECT_EQ(flow::json_int(shell, "xv"), -4);
  EXPECT_EQ(flow::json_int(shell, "yv"), -4);
  // Started 12 pixels along the barrel at 45 degrees, less (3, 4): (383, 178),
  // then two steps in its first frame.
  EXPECT_EQ(flow::json_int(shell, "x"), 383 - 8);
  EXPECT_EQ(flow::json_int(shell, "y"), 178 - 8);
  // The charge: from row 232 under the hull, two rows a frame, two steps in
  // its first frame; 124 updates in all, the last drawn at row 478.
  for (long long pass = 2; pass <= 126; ++pass) {
    const std::string charge = element(flow::json_value(passes[pass - 1].line, "charges"), 0);
    const long long y = 232 + 2 * (pass - 2) + 4;
    EXPECT_EQ(flow::json_int(charge, "x"), 363) << pass;
    EXPECT_EQ(flow::json_int(charge, "y"), std::min(y, 480LL)) << pass;
    EXPECT_EQ(flow::json_int(charge, "live"), y < 480 ? 1 : 0) << pass;
  }
}

// Escape posts the quit: the next pass still plays a frame, the one after
// ends the program.
TEST_F(LevelFlow, EscapeEndsTheGameAfterOneMorePass) {
  const std::vector<Pass> passes =
      run(std::string(kThroughTheIntro) + "f4 down X\nf5 down ESCAPE\n", 50);
  ASSERT_EQ(passes.size(), 6u);
  EXPECT_EQ(passes[5].game_state, 1);
  EXPECT_EQ(passes[5].ship_x, 320 + 3 * 5);
}
