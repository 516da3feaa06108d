// SIGINT, SIGTERM and SIGHUP while the high-score table is being saved: the
// first one only asks the game to quit, so the save under way is finished and
// the table that was being written is the one on disk; a second one ends the
// game at once, and the file then holds the old table or the new one whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "game/high_scores.h"
#include "platform/run/signals.h"
#include "platform_util.h"

namespace {

using port_test::TempDir;

const int32_t kTables[2][6] = {{50, 40, 30, 20, 10, 0}, {987654, 8, 7, -6, 5, 0}};
const std::string kTexts[2] = {"50\n40\n30\n20\n10\n", "987654\n8\n7\n-6\n5\n"};

// A game that saves the table again and again, alternating, and quits once
// asked: its exit code is 10 plus the table it saved last.
pid_t start_saver(const std::string& path, int ready_fd) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  platform::install_quit_handlers();
  const char byte = 1;
  if (::write(ready_fd, &byte, 1) != 1) ::_exit(3);
  for (unsigned i = 1;; ++i) {
    if (!save_high_score_table(kTables[i % 2], path)) ::_exit(4);
    if (platform::quit_signalled()) ::_exit(10 + static_cast<int>(i % 2));
  }
}

struct SignalCase {
  const char* name;
  int first, second;  // second 0: one signal only
};

class SignalDuringSave : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SignalDuringSave, LeavesOneWholeTable) {
  const SignalCase& c = GetParam();
  TempDir dir;
  const std::string path = (dir / "highscores.dat").string();
  ASSERT_TRUE(save_high_score_table(kTables[0], path));
  std::mt19937 random(91);
  std::uniform_int_distribution<int> delay_us(0, 20000);
  int ended_by_signal = 0;
  for (int round = 0; round < 40; ++round) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t saver = start_saver(path, ready[1]);
    ASSERT_GE(saver, 0);
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    ::kill(saver, c.first);
    if (c.second) ::kill(saver, c.second);
    int status = 0;
    ASSERT_EQ(::waitpid(saver, &status, 0), saver);
    const std::string text = port_test::read_file(path);
    if (!c.second) {
      // Asked once: the save under way was finished, then the game quit.
      ASSERT_TRUE(WIFEXITED(status)) << "round " << round << ": status " << status;
      const int last = WEXITSTATUS(status) - 10;
      ASSERT_TRUE(last == 0 || last == 1) << "round " << round << ": exit " << WEXITSTATUS(status);
      EXPECT_EQ(text, kTexts[last]) << "round " << round;
    } else {
      // Asked twice: ended at once (or the first request was seen in time).
      if (WIFSIGNALED(status)) {
        EXPECT_TRUE(WTERMSIG(status) == c.first || WTERMSIG(status) == c.second);
        ++ended_by_signal;
      }
      EXPECT_TRUE(text == kTexts[0] || text == kTexts[1])
          << "round " << round << ": the file holds \"" << text << "\"";
    }
  }
  if (c.second) {
    EXPECT_GT(ended_by_signal, 0) << "a second signal never ended the game at once";
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringSave,
                         ::testing::Values(SignalCase{"sigint", SIGINT, 0},
                                           SignalCase{"sigterm", SIGTERM, 0},
                                           SignalCase{"sighup", SIGHUP, 0},
                                           SignalCase{"sigterm_then_sigint", SIGTERM, SIGINT}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
