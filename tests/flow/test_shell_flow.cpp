// The real game headless: Escape in a level ends the run through the message
// loop one pass later with exit code 0, and runs are deterministic.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/launch.h"

namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

int count_lines(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

std::string temp_path(const std::string& name) {
  return ::testing::TempDir() + "/shell_flow_" + name;
}

// The built game's exit code, run headless from the test's folder (the build's).
int run_game(const std::vector<std::string>& args) {
  tm_test::Launch game;
  game.program = std::string(TM_BUILD_DIR) + "/tidemarrow";
  game.args = {"--headless"};
  game.args.insert(game.args.end(), args.begin(), args.end());
  return tm_test::launch(game).exit_code;
}

TEST(ShellFlow, EscapeInALevelEndsTheRunOnePassLater) {
  const std::string script = temp_path("escape.txt");
  std::ofstream(script) << "f1 down SPACE\nf2 up SPACE\nf5 down ESCAPE\n";
  const std::string trace = temp_path("escape.jsonl");
  ASSERT_EQ(run_game({"--seed", "7", "--script", script, "--trace", trace}), 0);
  // Pass 5 sees Escape and posts the destroy message; pass 6 takes it, posts
  // quit and still runs its frame; the loop ends at the quit message.
  EXPECT_EQ(count_lines(read_file(trace)), 6);
}

TEST(ShellFlow, SameSeedAndScriptGiveTheSamePictureAndTrace) {
  const std::string script = temp_path("same.txt");
  std::ofstream(script) << "f1 down SPACE\nf2 up SPACE\nf10 down X\nf40 up X\nf50 tap DOWN\n";
  std::string shots[2], traces[2];
  for (int i = 0; i < 2; ++i) {
    shots[i] = temp_path("same" + std::to_string(i) + ".png");
    traces[i] = temp_path("same" + std::to_string(i) + ".jsonl");
    ASSERT_EQ(run_game({"--seed", "7", "--script", script, "--max-frames", "300", "--screenshot",
                        "300:" + shots[i], "--trace", traces[i]}),
              0);
  }
  const std::string a = read_file(shots[0]);
  EXPECT_GT(a.size(), 0u);
  EXPECT_EQ(a, read_file(shots[1]));
  EXPECT_EQ(count_lines(read_file(traces[0])), 300);
  EXPECT_EQ(read_file(traces[0]), read_file(traces[1]));
}

TEST(ShellFlow, BadCommandLinesExitWithTwo) {
  EXPECT_EQ(run_game({"--no-such-option"}), 2);
  const std::string script = temp_path("bad.txt");
  std::ofstream(script) << "f1 down SPACE\nf2 hold SPACE\n";
  EXPECT_EQ(run_game({"--script", script}), 2);
}

}  // namespace
