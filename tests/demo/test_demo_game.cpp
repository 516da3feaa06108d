// Demos of the built game, headless: a recorded game replays to the same
// trace and the same sound on any clock, a replay that goes on live matches
// the game played straight through, other pictures only warn, and bad files
// end the program with one line and exit code 2.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/flow/flow_util.h"

namespace {

namespace fs = std::filesystem;

// A scratch folder holding the build's data, as the game's working directory.
class DemoGame : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* d : {"graphics", "sounds", "fonts"})
      ASSERT_TRUE(flow::link_build_folder(dir_.path(), d));
  }
  std::string path(const std::string& name) const { return (dir_.path() / name).string(); }
  std::string write(const std::string& name, const std::string& text) const {
    std::ofstream(path(name), std::ios::binary) << text;
    return path(name);
  }
  flow::RunResult run(const std::vector<std::string>& args) const {
    return flow::run_game(dir_.path(), args);
  }
  std::string read(const std::string& name) const { return flow::read_file(path(name)); }

  flow::TempDir dir_;
};

// Through the story, then sailing, aiming, firing and dropping charges in
// level 1; every key is up again by pass 150.
const char* const kPlay =
    "f1 down SPACE\nf2 up SPACE\n"
    "f5 down X\nf30 up X\nf31 tap DOWN\nf45 tap DOWN\n"
    "f50 down LEFT\nf60 up LEFT\nf61 tap UP\n"
    "f70 down Z\nf110 up Z\nf111 tap DOWN\nf140 tap DOWN\n";

TEST_F(DemoGame, AReplayGivesTheRecordedTraceAndSoundOnAnyClock) {
  const std::string script = write("keys.txt", kPlay);
  const auto recorded =
      run({"--seed", "9", "--script", script, "--max-frames", "400", "--record", path("a.demo"),
           "--trace", path("a.jsonl"), "--audio-out", path("a.wav")});
  ASSERT_EQ(recorded.exit_code, 0) << recorded.errors;
  const auto lines = flow::read_lines(path("a.jsonl"));
  ASSERT_EQ(lines.size(), 400u);
  ASSERT_EQ(flow::json_int(lines.back(), "game_state"), 1);  // level 1 was played

  // Another clock start, another seed and a script that would quit at once:
  // the demo decides.
  const std::string other = write("other.txt", "f1 down ESCAPE\n");
  const auto replayed =
      run({"--replay", path("a.demo"), "--clock-start", "4294960000", "--seed", "1", "--script",
           other, "--trace", path("b.jsonl"), "--audio-out", path("b.wav")});
  ASSERT_EQ(replayed.exit_code, 0) << replayed.errors;
  EXPECT_EQ(replayed.errors,
            "tidemarrow: the demo's own seed and keys are used; --seed and --script are ignored\n");
  EXPECT_TRUE(read("a.jsonl") == read("b.jsonl"));
  EXPECT_TRUE(read("a.wav") == read("b.wav"));
}

TEST_F(DemoGame, ARecordingCutByMaxMsReplaysToTheSameTrace) {
  const std::string script = write("keys.txt", kPlay);
  ASSERT_EQ(run({"--seed", "4", "--script", script, "--max-ms", "16000", "--record", path("a.demo"),
                 "--trace", path("a.jsonl")})
                .exit_code,
            0);
  const auto replayed = run({"--replay", path("a.demo"), "--trace", path("b.jsonl")});
  ASSERT_EQ(replayed.exit_code, 0) << replayed.errors;
  EXPECT_GT(flow::read_lines(path("a.jsonl")).size(), 50u);
  EXPECT_TRUE(read("a.jsonl") == read("b.jsonl"));
}

TEST_F(DemoGame, ReplayThenPlayGoesOnAsTheGamePlayedStraightThrough) {
  // The demo holds 200 passes; the player takes over with a script that
  // counts passes and game clock from the start, as scripts do.
  const std::string first = write("first.txt", kPlay);
  ASSERT_EQ(
      run({"--seed", "12", "--script", first, "--max-frames", "200", "--record", path("a.demo")})
          .exit_code,
      0);
  const std::string rest = write("rest.txt", "f220 down X\nf240 up X\nf260 down ESCAPE\n");
  const auto played = run({"--replay", path("a.demo"), "--replay-then-play", "--script", rest,
                           "--trace", path("played.jsonl")});
  ASSERT_EQ(played.exit_code, 0) << played.errors;

  const std::string whole = write("whole.txt", std::string(kPlay) +
                                                   "f220 down X\nf240 up X\n"
                                                   "f260 down ESCAPE\n");
  ASSERT_EQ(run({"--seed", "12", "--script", whole, "--trace", path("straight.jsonl")}).exit_code,
            0);
  const auto lines = flow::read_lines(path("played.jsonl"));
  EXPECT_EQ(lines.size(), 261u);  // Escape in pass 260 quits after one more pass
  EXPECT_TRUE(read("played.jsonl") == read("straight.jsonl"));
}

// The game that loses level 1 in demos/ (its script and seed).
std::string seed_of(const std::string& script) {
  const auto at = script.find("# seed: ");
  return at == std::string::npos ? "" : script.substr(at + 8, script.find('\n', at) - at - 8);
}

TEST_F(DemoGame, AReplayStartsFromTheRecordedHighScoresAndLeavesTheFileAlone) {
  const std::string lose = flow::read_file(fs::path(TM_SOURCE_DIR) / "demos/lose_level_1.script");
  const std::string seed = seed_of(lose);
  ASSERT_FALSE(seed.empty());
  const std::string script = write("lose.txt", lose);
  write("highscores.dat", "300\n200\n100\n");
  ASSERT_EQ(run({"--seed", seed, "--script", script, "--record", path("a.demo"), "--trace",
                 path("a.jsonl")})
                .exit_code,
            0);
  const auto lines = flow::read_lines(path("a.jsonl"));
  ASSERT_FALSE(lines.empty());
  ASSERT_EQ(flow::json_int(lines.back(), "game_state"), 11);  // lost, then quit on the table
  ASSERT_NE(read("highscores.dat"), "300\n200\n100\n");       // the game saved its score

  // Another player's table today: the replay shows the recorded one, and
  // the file stays as it is, byte for byte.
  write("highscores.dat", "999\n5\n");
  const auto replayed = run({"--replay", path("a.demo"), "--trace", path("b.jsonl")});
  ASSERT_EQ(replayed.exit_code, 0) << replayed.errors;
  EXPECT_TRUE(read("a.jsonl") == read("b.jsonl"));
  EXPECT_EQ(read("highscores.dat"), "999\n5\n");
}

TEST_F(DemoGame, AfterTheHandOverThePlayersOwnGameIsSaved) {
  // The game that loses level 1, straight through: the table it saves.
  const std::string lose = flow::read_file(fs::path(TM_SOURCE_DIR) / "demos/lose_level_1.script");
  const std::string seed = seed_of(lose);
  const std::string script = write("lose.txt", lose);
  write("highscores.dat", "300\n200\n100\n");
  ASSERT_EQ(run({"--seed", seed, "--script", script}).exit_code, 0);
  const std::string saved = read("highscores.dat");
  ASSERT_NE(saved, "300\n200\n100\n");

  // Its first 300 passes recorded, then replayed and handed over: the player
  // finishes the same game (its last keys are by the game clock), and it is
  // saved as if played straight through.
  write("highscores.dat", "300\n200\n100\n");
  ASSERT_EQ(
      run({"--seed", seed, "--script", script, "--max-frames", "300", "--record", path("a.demo")})
          .exit_code,
      0);
  ASSERT_EQ(read("highscores.dat"), "300\n200\n100\n");
  const std::string rest = write("rest.txt", lose.substr(lose.find("39715ms")));
  const auto played = run({"--replay", path("a.demo"), "--replay-then-play", "--script", rest});
  ASSERT_EQ(played.exit_code, 0) << played.errors;
  EXPECT_EQ(read("highscores.dat"), saved);
}

TEST_F(DemoGame, OtherPicturesWarnAndTheReplayGoesOn) {
  const std::string script = write("keys.txt", kPlay);
  ASSERT_EQ(run({"--seed", "3", "--script", script, "--max-frames", "60", "--record",
                 path("a.demo"), "--trace", path("a.jsonl")})
                .exit_code,
            0);
  // The same data but one picture with another last byte.
  flow::TempDir other;
  fs::copy(fs::path(TM_BUILD_DIR) / "graphics", other.path() / "graphics");
  ASSERT_TRUE(flow::link_build_folder(other.path(), "sounds"));
  ASSERT_TRUE(flow::link_build_folder(other.path(), "fonts"));
  const fs::path sky = other.path() / "graphics" / "sky1.bmp";
  std::string bytes = flow::read_file(sky);
  ASSERT_FALSE(bytes.empty());
  bytes.back() = static_cast<char>(bytes.back() ^ 1);
  std::ofstream(sky, std::ios::binary) << bytes;

  const auto replayed =
      flow::run_game(other.path(), {"--replay", path("a.demo"), "--trace", path("b.jsonl")});
  EXPECT_EQ(replayed.exit_code, 0);
  EXPECT_EQ(replayed.errors, "tidemarrow: " + path("a.demo") +
                                 ": recorded with other pictures or sounds; the replay may "
                                 "differ\n");
  EXPECT_EQ(flow::read_lines(path("b.jsonl")).size(), 60u);
}

TEST_F(DemoGame, ABadDemoEndsTheProgramWithOneLineAndCodeTwo) {
  ASSERT_EQ(run({"--seed", "3", "--max-frames", "3", "--record", path("a.demo")}).exit_code, 0);
  const std::string good = read("a.demo");
  ASSERT_GT(good.size(), 40u);
  std::string flipped = good;
  flipped[flipped.size() / 2] ^= 0x40;
  const struct {
    const char* name;
    std::string bytes;
    std::string detail;
  } kBad[] = {
      {"empty", "", "not a Tidemarrow demo"},
      {"foreign", read("graphics/boat1.bmp"), "not a Tidemarrow demo"},
      {"cut", good.substr(0, good.size() - 5), "truncated"},
      {"flipped", flipped, "damaged (checksum)"},
  };
  for (const auto& bad : kBad) {
    const std::string file = write(std::string(bad.name) + ".demo", bad.bytes);
    const auto result = run({"--replay", file, "--trace", path("t.jsonl")});
    EXPECT_EQ(result.exit_code, 2) << bad.name;
    EXPECT_EQ(result.errors, "tidemarrow: " + file + ": " + bad.detail + "\n") << bad.name;
  }
}

}  // namespace
