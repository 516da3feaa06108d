// The high-score table survives a game killed while saving it: whenever the
// writer dies, the file holds the old table or the new one, never a mix, a
// part or nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "game/high_scores.h"
#include "tests/flow/flow_util.h"

namespace {

namespace fs = std::filesystem;
using Table = std::array<int32_t, 6>;

TEST(HighScoreCrashSafety, AKilledSaveLeavesTheOldOrTheNewTable) {
  flow::TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string path = (dir.path() / "highscores.dat").string();
  const Table tables[2] = {{50, 40, 30, 20, 10, 0}, {987654, 8, 7, -6, 5, 0}};
  const std::string texts[2] = {"50\n40\n30\n20\n10\n", "987654\n8\n7\n-6\n5\n"};
  ASSERT_TRUE(save_high_score_table(tables[0].data(), path));

  // Kills fall anywhere from the writer's start to well into its second save
  // (a save syncs the file and the folder, so it takes a while on a disk).
  constexpr int kTimed = 10;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kTimed; ++i) ASSERT_TRUE(save_high_score_table(tables[0].data(), path));
  const auto one_save = (std::chrono::steady_clock::now() - start) / kTimed;
  const auto longest = std::chrono::duration_cast<std::chrono::microseconds>(one_save * 3 / 2) +
                       std::chrono::microseconds(300);

  // The kill waits for the writer to say it is about to save, so the time a
  // fork and a busy machine take does not push every kill before the first
  // save. Should one outcome still be missing after the planned rounds (a
  // slow disk, a loaded machine), the delays double until it shows.
  std::mt19937 random(20240611);
  int found[2] = {0, 0};
  constexpr int kRounds = 220;
  constexpr int kMostRounds = 600;
  int64_t most_delay_us = longest.count();
  for (int round = 0; round < kMostRounds && (round < kRounds || !found[0] || !found[1]); ++round) {
    if (round >= kRounds && round % 20 == 0)
      most_delay_us = std::min<int64_t>(most_delay_us * 2, 200000);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      ::close(ready[0]);
      const char byte = 1;
      if (::write(ready[1], &byte, 1) != 1) ::_exit(3);
      ::close(ready[1]);
      // Saves the other table first, then alternates, until killed.
      for (unsigned i = 1;; ++i) save_high_score_table(tables[i % 2].data(), path);
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    std::uniform_int_distribution<int64_t> delay(0, most_delay_us);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ::kill(writer, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);

    const std::string text = flow::read_file(path);
    const int which = text == texts[0] ? 0 : text == texts[1] ? 1 : -1;
    ASSERT_NE(which, -1) << "round " << round << ": the file holds \"" << text << "\"";
    ++found[which];
    Table read;
    read.fill(0);
    std::istringstream in(text);
    ASSERT_EQ(read_high_score_numbers(in, read.data()), 5);
    EXPECT_EQ(read, tables[which]);
  }
  // Kills landed both before and after completed saves.
  RecordProperty("kills_finding_the_old_table", found[0]);
  RecordProperty("kills_finding_the_new_table", found[1]);
  EXPECT_GT(found[0], 0);
  EXPECT_GT(found[1], 0);

  // At most one temporary file is left behind, and the next save takes it.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) ++entries;
  EXPECT_LE(entries, 2);
  ASSERT_TRUE(save_high_score_table(tables[1].data(), path));
  EXPECT_EQ(flow::read_file(path), texts[1]);
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

}  // namespace
