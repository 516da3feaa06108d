// The test kit itself (tests/common): the launcher's exit codes, captured
// output, working folder, environment and limits, and the bitmap writer's
// bytes as an independent reader (SDL's) sees them.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/common/bmp.h"
#include "tests/common/launch.h"
#include "tests/common/scratch.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// One shell command and what the launcher must report for it. Rows are filled by position, so a
// new field has to take the same place in every row.
struct LaunchRow {
  // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  // The first word is the script, the second becomes $0 and the rest $1 onwards. In
  // arguments_stay_whole "sh" is $0, so "$@" holds "a b", "" and "c" and prints [a b][][c].
  std::vector<std::string> shell;  // the words after `sh -c`
  // "NAME=value" sets a variable and "NAME=" removes it. The scripts use ${X-word}, which falls
  // back only when X is unset, so a variable left empty would fail the row.
  std::vector<std::string> env;
  int exit_code;
  std::string out, errors;
  bool hung;
  milliseconds limit;
  // Rows with 0 still expect their output, so 0 does not mean a limit of zero bytes.
  uint64_t file_size_limit;
};

constexpr milliseconds kWait{10000};

const LaunchRow kLaunchRows[] = {
    {"exit_code_passes_through", {"exit 3"}, {}, 3, "", "", false, kWait, 0},
    {"killed_by_a_signal", {"kill -TERM $$"}, {}, 128 + SIGTERM, "", "", false, kWait, 0},
    {"out_and_errors_apart", {"echo out; echo err >&2"}, {}, 0, "out\n", "err\n", false, kWait, 0},
    {"stdin_is_empty", {"cat; echo done"}, {}, 0, "done\n", "", false, std::chrono::seconds(3), 0},
    {"arguments_stay_whole",
     {"printf '[%s]' \"$@\"", "sh", "a b", "", "c"},
     {},
     0,
     "[a b][][c]",
     "",
     false,
     kWait,
     0},
    {"env_set_and_unset",
     {"echo \"${TM_KIT_SET-none} ${TM_KIT_GONE-unset}\""},
     {"TM_KIT_SET=yes", "TM_KIT_GONE="},
     0,
     "yes unset\n",
     "",
     false,
     kWait,
     0},
    {"time_limit_kills", {"exec sleep 30"}, {}, 128 + SIGKILL, "", "", true, milliseconds(300), 0},
    // Writes past the limit fail (SIGXFSZ is ignored): head stops with 1.
    {"file_size_limit_cuts_output",
     {"head -c 10000 /dev/zero 2>/dev/null; echo $? >&2"},
     {},
     0,
     std::string(4096, '\0'),
     "1\n",
     false,
     kWait,
     4096},
};

class Launcher : public ::testing::TestWithParam<LaunchRow> {};

TEST_P(Launcher, RunsTheProgramAsAsked) {
  const LaunchRow& row = GetParam();
  ::setenv("TM_KIT_GONE", "present", 1);
  tm_test::Launch sh;
  sh.program = "/bin/sh";
  sh.args = {"-c"};
  sh.args.insert(sh.args.end(), row.shell.begin(), row.shell.end());
  sh.env = row.env;
  sh.limit = row.limit;
  sh.file_size_limit = row.file_size_limit;
  // The test's own stdin is a pipe that stays open: a child reading it
  // instead of /dev/null would wait until it is killed.
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  const int saved_stdin = ::dup(0);
  ASSERT_GE(::dup2(pipe_fds[0], 0), 0);
  // This process still holds the pipe's write end here, so a child that inherited the pipe would
  // never see end of file; stdin_is_empty would then run into its 3 second limit and report hung.
  const tm_test::Outcome got = tm_test::launch(sh);
  ::dup2(saved_stdin, 0);
  // Descriptor 0 is its own copy again by now, so closing saved_stdin leaves the test's stdin
  // open.
  for (int fd : {saved_stdin, pipe_fds[0], pipe_fds[1]}) ::close(fd);
  EXPECT_EQ(got.exit_code, row.exit_code) << got.errors;
  EXPECT_EQ(got.hung, row.hung);
  EXPECT_EQ(got.out, row.out);
  EXPECT_EQ(got.errors, row.errors);
}

INSTANTIATE_TEST_SUITE_P(Rows, Launcher, ::testing::ValuesIn(kLaunchRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LauncherSetUp, WorkingFolderWholeEnvironmentAndMissingProgram) {
  tm_test::TempDir dir;
  tm_test::Launch pwd;
  pwd.program = "/bin/sh";
  // -P prints the path with symbolic links resolved, so the comparison needs a scratch path that
  // has none.
  pwd.args = {"-c", "pwd -P"};
  pwd.cwd = dir.path();
  EXPECT_EQ(tm_test::launch(pwd).out, dir.path().string() + "\n");

  tm_test::Launch env;
  env.program = "/usr/bin/env";
  // With nothing inherited, the output must be exactly the two entries, in the order given.
  env.inherit_env = false;
  env.env = {"ONLY=this", "AND=that"};
  EXPECT_EQ(tm_test::launch(env).out, "ONLY=this\nAND=that\n");

  tm_test::Launch missing;
  missing.program = dir / "no-such-program";
  EXPECT_EQ(tm_test::launch(missing).exit_code, 127);
  // A program that exists leaves the missing folder as the only cause, which has its own code:
  // 126, against 127 for a missing program.
  missing.program = "/bin/true";
  missing.cwd = dir / "no-such-folder";
  EXPECT_EQ(tm_test::launch(missing).exit_code, 126);
}

// Widths 1 to 4 give every row padding (3, 2, 1 and 0 bytes); SDL reads the
// file back pixel by pixel with y = 0 the top row.
TEST(BitmapWriter, SdlReadsBackEveryPixel) {
  tm_test::TempDir dir;
  // Each channel has its own range and changes with position, so swapped channels, rows or columns
  // show up: pixel (1, 2) is 11, 102, 203.
  auto colour = [](int x, int y) {
    return tm_test::Rgb{static_cast<uint8_t>(10 + x), static_cast<uint8_t>(100 + y),
                        static_cast<uint8_t>(200 + x + y)};
  };
  for (int width = 1; width <= 4; ++width) {
    SCOPED_TRACE(width);
    const fs::path file = dir / "p.bmp";
    ASSERT_TRUE(tm_test::write_bmp24(file, width, 3, colour));
    // 54 bytes of headers, then three rows each rounded up to a multiple of 4: width 1 gives 3
    // bytes, padded to 4, so 54 + 12 = 66.
    EXPECT_EQ(fs::file_size(file), 54u + ((width * 3 + 3) / 4 * 4) * 3u);
    SDL_Surface* loaded = SDL_LoadBMP(file.c_str());
    ASSERT_NE(loaded, nullptr) << SDL_GetError();
    // Converting fixes the byte order in memory to red, green, blue, whatever layout the loader
    // chose.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgb, nullptr) << SDL_GetError();
    ASSERT_EQ(rgb->w, width);
    ASSERT_EQ(rgb->h, 3);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < width; ++x) {
        // Rows are stepped by pitch, since a surface may pad them beyond width * 3.
        const auto* p = static_cast<const uint8_t*>(rgb->pixels) + y * rgb->pitch + x * 3;
        const tm_test::Rgb want = colour(x, y);
        EXPECT_EQ(p[0], want.r) << x << "," << y;
        EXPECT_EQ(p[1], want.g) << x << "," << y;
        EXPECT_EQ(p[2], want.b) << x << "," << y;
      }
    }
    SDL_FreeSurface(rgb);
  }
  EXPECT_FALSE(tm_test::write_bmp24(dir / "no-such-folder" / "p.bmp", 1, 1, colour));
}

}  // namespace
