// The platform's file interface: the table of cases both twins pass
// (file_cases.h; the Windows twin runs it under wine), and on POSIX how the
// high-score save meets another program's lock on the folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <string>

#include "game/high_scores.h"
#include "tests/common/scratch.h"
#include "tests/files/file_cases.h"

namespace {

namespace fs = std::filesystem;

class FileCase : public ::testing::TestWithParam<file_cases::Case> {};

TEST_P(FileCase, Holds) {
  tm_test::TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  EXPECT_EQ(GetParam().run(dir.path()), "");
}

std::string case_name(const ::testing::TestParamInfo<file_cases::Case>& info) {
  std::string name;
  for (const char* c = info.param.name; *c; ++c) {
    const bool word = std::isalnum(static_cast<unsigned char>(*c));
    if (word)
      name += *c;
    else if (!name.empty() && name.back() != '_')
      name += '_';
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return std::to_string(info.index) + "_" + name;
}

INSTANTIATE_TEST_SUITE_P(BothTwins, FileCase, ::testing::ValuesIn(file_cases::cases()), case_name);

// Whether process `pid` has `folder` open (Linux: its descriptors in /proc).
bool holds_open(pid_t pid, const fs::path& folder) {
  std::error_code error;
  for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    std::error_code unreadable;
    if (fs::read_symlink(fd.path(), unreadable) == folder) return true;
  }
  return false;
}

class HighScoreLock : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    old_cwd_ = fs::current_path();
    fs::current_path(dir_.path());
  }
  void TearDown() override { fs::current_path(old_cwd_); }
  fs::path file(const std::string& name) const { return dir_.path() / name; }

  tm_test::TempDir dir_;
  fs::path old_cwd_;
};

// Another program holding the folder's lock delays a save of the high-score
// table by a few seconds at most; the save then gives up, saying why, and
// the old table stays. The wait never holds off a signal.
TEST_F(HighScoreLock, AForeignLockDelaysASaveBriefly) {
  file_cases::write_all(file("highscores.dat"), "1\n");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    const int held = ::open(".", O_RDONLY | O_DIRECTORY);
    if (held < 0 || ::flock(held, LOCK_EX) != 0) ::_exit(1);
    const char byte = 1;
    if (::write(ready[1], &byte, 1) != 1) ::_exit(1);
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  // The holder says when it has the lock.
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the holder could not take the lock";
  ::close(ready[0]);

  const std::array<int32_t, 6> scores = {5, 4, 3, 2, 1, 0};
  std::string error;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(save_high_score_table(scores.data(), "highscores.dat", &error));
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_LT(waited, std::chrono::seconds(10));
  EXPECT_NE(error.find("locked"), std::string::npos) << error;
  EXPECT_EQ(file_cases::read_all(file("highscores.dat")), "1\n");

  // A second saver, stopped by SIGTERM while it waits, dies at once. It is
  // signalled once it is seen waiting: holding the folder open, which a
  // save does only to lock it (this process holds it open nowhere).
  ASSERT_FALSE(holds_open(::getpid(), dir_.path()));
  const pid_t saver = ::fork();
  ASSERT_GE(saver, 0);
  if (saver == 0) {
    ::_exit(save_high_score_table(scores.data(), "highscores.dat") ? 0 : 1);
  }
  bool waiting = false;
  for (int i = 0; i < 2000 && !waiting; ++i) {
    waiting = holds_open(saver, dir_.path());
    if (!waiting) ::usleep(1000);
  }
  EXPECT_TRUE(waiting) << "the saver was never seen waiting for the lock";
  const auto signalled = std::chrono::steady_clock::now();
  ::kill(saver, SIGTERM);
  int status = 0;
  ASSERT_EQ(::waitpid(saver, &status, 0), saver);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(1));
  EXPECT_EQ(file_cases::read_all(file("highscores.dat")), "1\n");
  ::kill(holder, SIGKILL);
  ::waitpid(holder, &status, 0);
}

}  // namespace
