// The high-score table: ranking a score into it, reading highscores.dat at
// start-up, and saving it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "game/high_scores.h"
#include "tests/flow/flow_util.h"

namespace {

namespace fs = std::filesystem;
using Table = std::array<int32_t, 6>;

// --- Ranking ---------------------------------------------------------------------

struct RankCase {
  // It becomes the test's name suffix, where gtest accepts only letters, digits and underscores
  // and needs each name to be unique within the suite.
  const char* name;
  Table before;  // slot 5 is overwritten by the new score
  int32_t score;
  Table after;
};

// One table-driven test per RankCase; the cases are listed in the instantiation below, so a new
// rule to check needs only a new row there.
class RankScore : public ::testing::TestWithParam<RankCase> {};

// The score goes into slot 5 and is compared with its neighbour above, pair by pair up to slot 0,
// and the pass goes on after a pair that stays put. In unsorted_file, 35 swaps with 30, stops
// below 40, then 20 and 40 swap, 50 and 40 stay, and 10 and 50 swap, giving 50, 10, 40, 20, 35,
// 30.
TEST_P(RankScore, OneBubblePassFromTheBottom) {
  const RankCase& c = GetParam();
  // Ranking works in place and the parameter is const, so the test needs a copy of its own.
  Table table = c.before;
  rank_score(table.data(), c.score);
  EXPECT_EQ(table, c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RankScore,
    ::testing::Values(
        RankCase{"climbs_past_smaller", {50, 40, 30, 20, 10, 99}, 35, {50, 40, 35, 30, 20, 10}},
        RankCase{"best_of_all", {50, 40, 30, 20, 10, 0}, 60, {60, 50, 40, 30, 20, 10}},
        RankCase{
            "equal_goes_below_the_older", {50, 40, 30, 20, 10, 0}, 30, {50, 40, 30, 30, 20, 10}},
        RankCase{"equal_to_the_best", {50, 40, 30, 20, 10, 0}, 50, {50, 50, 40, 30, 20, 10}},
        RankCase{"lower_than_all", {50, 40, 30, 20, 10, 0}, 5, {50, 40, 30, 20, 10, 5}},
        RankCase{"zero_among_zeros", {0, 0, 0, 0, 0, 0}, 0, {0, 0, 0, 0, 0, 0}},
        RankCase{"negative_among_zeros", {0, 0, 0, 0, 0, 0}, -3, {0, 0, 0, 0, 0, -3}},
        // A hand-edited table out of order: one pass of adjacent swaps, no sort.
        RankCase{"unsorted_file", {10, 50, 20, 40, 30, 0}, 35, {50, 10, 40, 20, 35, 30}},
        RankCase{"unsorted_low_score", {10, 50, 20, 40, 30, 0}, 1, {50, 10, 40, 20, 30, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Reading ---------------------------------------------------------------------

struct ReadCase {
  const char* name;
  const char* contents;
  // The expected return value. A bad token counts too, since it stores a zero: "12 abc 5" gives 2,
  // for the 12 and the zero, and the 5 is never reached.
  int slots_written;
  Table table;  // starting from 77 in every slot: untouched slots stay 77
};

class ReadNumbers : public ::testing::TestWithParam<ReadCase> {};

// Two endings are told apart here. Running out of text writes nothing more and leaves the count
// alone, while a token that is no number, or does not fit in 32 bits, puts a zero in the next
// slot, counts it and ends the reading. Six slots are the limit even when more numbers follow.
TEST_P(ReadNumbers, FillsSlotsUntilTheEndOrABadToken) {
  const ReadCase& c = GetParam();
  Table table;
  // A filler other than zero is needed, because zero is what a bad token stores; with zeros here
  // the two could not be told apart.
  table.fill(77);
  std::istringstream in(c.contents);
  EXPECT_EQ(read_high_score_numbers(in, table.data()), c.slots_written);
  EXPECT_EQ(table, c.table);
}

// The edge cases to keep in mind: "12abc 5" yields 12 first and fails at the letters left over, a
// sign without digits is a bad token, and a long run of leading zeros does not make a number too
// big, so the fifty-odd digits ending in 9 read as 9.
INSTANTIATE_TEST_SUITE_P(
    Contents, ReadNumbers,
    ::testing::Values(
        ReadCase{"five_lines_lf", "50\n40\n30\n20\n10\n", 5, {50, 40, 30, 20, 10, 77}},
        ReadCase{"five_lines_crlf", "50\r\n40\r\n30\r\n20\r\n10\r\n", 5, {50, 40, 30, 20, 10, 77}},
        ReadCase{"no_final_line_end", "50\n40", 2, {50, 40, 77, 77, 77, 77}},
        ReadCase{
            "blanks_tabs_and_empty_lines", "  50 40\t30\n\n\n20   10", 5, {50, 40, 30, 20, 10, 77}},
        ReadCase{"more_than_six", "1 2 3 4 5 6 7 8", 6, {1, 2, 3, 4, 5, 6}},
        ReadCase{"negative_numbers", "-5\n-10\n", 2, {-5, -10, 77, 77, 77, 77}},
        ReadCase{"plus_sign", "+8\n", 1, {8, 77, 77, 77, 77, 77}},
        ReadCase{"thirty_two_bit_limits",
                 "2147483647 -2147483648",
                 2,
                 {2147483647, INT32_MIN, 77, 77, 77, 77}},
        ReadCase{"word_stores_zero_and_stops", "12 abc 5", 2, {12, 0, 77, 77, 77, 77}},
        ReadCase{"word_glued_to_a_number", "12abc 5", 2, {12, 0, 77, 77, 77, 77}},
        ReadCase{"lone_sign", "3 - 4", 2, {3, 0, 77, 77, 77, 77}},
        ReadCase{"too_big", "7 99999999999 5", 2, {7, 0, 77, 77, 77, 77}},
        ReadCase{"just_over_the_top", "2147483648", 1, {0, 77, 77, 77, 77, 77}},
        ReadCase{"just_under_the_bottom", "-2147483649 4", 1, {0, 77, 77, 77, 77, 77}},
        ReadCase{"very_long_number",
                 "1 000000000000000000000000000000000000000000000000009 2",
                 3,
                 {1, 9, 2, 77, 77, 77}},
        ReadCase{"empty", "", 0, {77, 77, 77, 77, 77, 77}},
        ReadCase{"whitespace_only", " \r\n\t ", 0, {77, 77, 77, 77, 77, 77}},
        ReadCase{"binary_junk", "\x01\xff\x7f", 1, {0, 77, 77, 77, 77, 77}}),
    [](const auto& info) { return std::string(info.param.name); });

// read_high_scores works on "highscores.dat" in the working directory.
class HighScoreFile : public ::testing::Test {
 protected:
  // Tests in this fixture use the bare name "highscores.dat", so each one moves into a folder of
  // its own. The global high_scores is shared by all tests in the process and is cleared so that
  // no earlier result shows through.
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    old_cwd_ = fs::current_path();
    fs::current_path(dir_.path());
    for (int32_t& slot : high_scores) slot = 0;
  }
  // Runs before the members are destroyed, so the process has already left the folder when dir_
  // goes away.
  void TearDown() override { fs::current_path(old_cwd_); }
  fs::path file(const std::string& name) const { return dir_.path() / name; }
  // Binary mode keeps the line ends exactly as given. The stream is a temporary, so the file is
  // flushed and closed by the end of the statement and the code under test sees the whole text; an
  // existing file is truncated first.
  static void write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }

  flow::TempDir dir_;
  // The working directory belongs to the whole process, so it has to be remembered and put back
  // for the tests that follow.
  fs::path old_cwd_;
};

TEST_F(HighScoreFile, MissingFileIsCreatedEmptyAndGivesZeros) {
  read_high_scores();
  EXPECT_TRUE(fs::is_regular_file(file("highscores.dat")));
  EXPECT_EQ(fs::file_size(file("highscores.dat")), 0u);
  for (int32_t slot : high_scores) EXPECT_EQ(slot, 0);
}

TEST_F(HighScoreFile, ReadsTheTableInTheWorkingDirectory) {
  write(file("highscores.dat"), "31\r\n30\r\n12\r\n-4\r\n");
  read_high_scores();
  // Four numbers fill slots 0 to 3, and the slots the file does not reach come out as zero.
  EXPECT_EQ(std::vector<int32_t>(high_scores, high_scores + 6),
            (std::vector<int32_t>{31, 30, 12, -4, 0, 0}));
  EXPECT_EQ(flow::read_file(file("highscores.dat")), "31\r\n30\r\n12\r\n-4\r\n") << "not rewritten";
}

// The name exists but gives no numbers; start-up must carry on with an empty table instead of
// failing.
TEST_F(HighScoreFile, ADirectoryInPlaceOfTheFileGivesZeros) {
  fs::create_directory(file("highscores.dat"));
  read_high_scores();
  for (int32_t slot : high_scores) EXPECT_EQ(slot, 0);
}

// --- Saving ----------------------------------------------------------------------

TEST_F(HighScoreFile, SaveWritesFiveLinesAndReadsBack) {
  // The 99 sits in slot 5, the place for an incoming score, which is not saved: it is absent from
  // the text and reads back as 0. The two 32-bit limits check that extreme values survive the
  // round trip.
  const Table table = {2147483647, 30, 0, -7, INT32_MIN, 99};
  ASSERT_TRUE(save_high_score_table(table.data(), "highscores.dat"));
  EXPECT_EQ(flow::read_file(file("highscores.dat")), "2147483647\n30\n0\n-7\n-2147483648\n");
  read_high_scores();
  EXPECT_EQ(std::vector<int32_t>(high_scores, high_scores + 6),
            (std::vector<int32_t>{2147483647, 30, 0, -7, INT32_MIN, 0}));
  // Nothing but the table is left in the folder.
  int entries = 0;
  // A leftover temporary file would make the count 2.
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_.path())) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST_F(HighScoreFile, SaveReplacesALongerOldFile) {
  // The old text is longer than the new one, so writing over it without truncating would leave a
  // visible tail.
  write(file("highscores.dat"), "1\n2\n3\n4\n5\n6\n7\n8\n9\n10 and some more text\n");
  const Table table = {5, 4, 3, 2, 1, 0};
  ASSERT_TRUE(save_high_score_table(table.data(), "highscores.dat"));
  EXPECT_EQ(flow::read_file(file("highscores.dat")), "5\n4\n3\n2\n1\n");
}

TEST_F(HighScoreFile, SaveReusesATemporaryFileLeftByACrash) {
  // Longer than a saved table, for the same reason: any of it that survived would show up after
  // the last score.
  write(file("highscores.dat.tmp"), "garbage left behind by a killed game that was very long\n");
  const Table table = {5, 4, 3, 2, 1, 0};
  ASSERT_TRUE(save_high_score_table(table.data(), "highscores.dat"));
  EXPECT_EQ(flow::read_file(file("highscores.dat")), "5\n4\n3\n2\n1\n");
  EXPECT_FALSE(fs::exists(file("highscores.dat.tmp")));
}

TEST_F(HighScoreFile, SaveWithAnAbsolutePathInAnotherFolder) {
  flow::TempDir other;
  const Table table = {3, 2, 1, 0, 0, 0};
  ASSERT_TRUE(save_high_score_table(table.data(), (other.path() / "highscores.dat").string()));
  EXPECT_EQ(flow::read_file(other.path() / "highscores.dat"), "3\n2\n1\n0\n0\n");
  // The working directory is dir_, not the target's folder, so a temporary file named without the
  // target's path would turn up here.
  EXPECT_FALSE(fs::exists(file("highscores.dat.tmp")));
}

struct UnwritableCase {
  const char* name;
  // Runs inside the test body, once the fixture has created the folder, to set up the obstacle.
  std::function<void(const fs::path& dir)> prepare;
  const char* path;  // relative to the test folder
};

// HighScoreFile already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class UnwritableTable : public HighScoreFile,
                        public ::testing::WithParamInterface<UnwritableCase> {};

// The save reports failure, leaves what was there, and leaves no temporary
// file behind.
TEST_P(UnwritableTable, SaveFailsCleanly) {
  const UnwritableCase& c = GetParam();
  c.prepare(dir_.path());
  const Table table = {5, 4, 3, 2, 1, 0};
  EXPECT_FALSE(save_high_score_table(table.data(), c.path));
  // For the missing folder this is simply false, as a path that does not exist is reported as "not
  // found" and does not throw.
  EXPECT_FALSE(fs::is_regular_file(file(std::string(c.path) + ".tmp")));
  if (fs::is_directory(file(c.path))) {
    EXPECT_TRUE(fs::exists(file(c.path) / "keep"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnwritableTable,
    ::testing::Values(UnwritableCase{"directory_in_place_of_the_file",
                                     [](const fs::path& dir) {
                                       fs::create_directory(dir / "highscores.dat");
                                       // A file inside proves that the directory was not emptied
                                       // or replaced by the failed save.
                                       std::ofstream(dir / "highscores.dat" / "keep") << "x";
                                     },
                                     "highscores.dat"},
                      UnwritableCase{"missing_folder", [](const fs::path&) {},
                                     "no/such/folder/highscores.dat"},
                      UnwritableCase{"link_to_a_device",
                                     [](const fs::path& dir) {
                                       // A link to a device makes the save fail, unlike a link to
                                       // an ordinary file, which is replaced by the table (see
                                       // ALinkedTableIsReplacedNotFollowed).
                                       fs::create_symlink("/dev/null", dir / "highscores.dat");
                                     },
                                     "highscores.dat"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Saving into a folder others can write to ------------------------------------

// Whatever someone else left under the temporary file's name is neither
// written through nor in the way: the table is saved, the victim of a planted
// link keeps its bytes, a folder keeps its contents.
TEST_F(HighScoreFile, SaveGoesPastWhatIsLeftUnderTheTemporaryName) {
  const struct {
    const char* name;
    // Gets the temporary file's name and a bystander file. A hard link shares the bystander's
    // data, so even truncating the temporary name in place would empty it.
    std::function<void(const fs::path& temporary, const fs::path& victim)> plant;
  } cases[] = {
      {"link_to_a_file", [](const fs::path& t, const fs::path& v) { fs::create_symlink(v, t); }},
      {"hard_link_to_a_file",
       [](const fs::path& t, const fs::path& v) { fs::create_hard_link(v, t); }},
      {"dangling_link",
       [](const fs::path& t, const fs::path& v) { fs::create_symlink(v.string() + ".new", t); }},
      {"folder",
       [](const fs::path& t, const fs::path&) {
         fs::create_directory(t);
         std::ofstream(t / "keep") << "x";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so nothing planted earlier affects the next one.
    flow::TempDir folder;
    const fs::path table = folder.path() / "highscores.dat";
    const fs::path victim = folder.path() / "victim.txt";
    write(victim, "the player's own file\n");
    c.plant(folder.path() / "highscores.dat.tmp", victim);
    const Table scores = {5, 4, 3, 2, 1, 0};
    std::string error;
    ASSERT_TRUE(save_high_score_table(scores.data(), table.string(), &error)) << error;
    EXPECT_EQ(flow::read_file(table), "5\n4\n3\n2\n1\n");
    EXPECT_EQ(flow::read_file(victim), "the player's own file\n");
    // The dangling link points at this name; creating the temporary file through the link would
    // bring it into being.
    EXPECT_FALSE(fs::exists(folder.path() / "victim.txt.new"));
    if (fs::is_directory(folder.path() / "highscores.dat.tmp")) {
      EXPECT_TRUE(fs::exists(folder.path() / "highscores.dat.tmp" / "keep"));
    }
  }
}

// The table keeps its mode (a read-only table stays read-only); a new one is
// readable by all and writable by its owner, whatever the umask allows more.
TEST_F(HighScoreFile, SaveKeepsTheTablesMode) {
  const Table scores = {5, 4, 3, 2, 1, 0};
  for (const fs::perms mode : {fs::perms(0600), fs::perms(0444), fs::perms(0640)}) {
    write(file("highscores.dat"), "1\n");
    fs::permissions(file("highscores.dat"), mode);
    // Succeeds for mode 0444 as well, because the table is replaced rather than opened for
    // writing; that takes write permission on the folder, not on the file.
    ASSERT_TRUE(save_high_score_table(scores.data(), "highscores.dat"));
    EXPECT_EQ(fs::status(file("highscores.dat")).permissions(), mode);
    // The next round's write() opens the file for writing, which a table left at 0444 would refuse
    // to an ordinary user.
    fs::remove(file("highscores.dat"));
  }
  // With an empty mask nothing is filtered out, so the 0644 below must come from the save itself.
  // The result is kept in a variable so that the mask is restored before an assertion can leave
  // the test.
  const mode_t old_mask = ::umask(0);
  const bool saved = save_high_score_table(scores.data(), "highscores.dat");
  ::umask(old_mask);
  ASSERT_TRUE(saved);
  EXPECT_EQ(fs::status(file("highscores.dat")).permissions(), fs::perms(0644));
}

// A table that is a link is replaced by the table itself: the file it named
// is left as it was.
TEST_F(HighScoreFile, ALinkedTableIsReplacedNotFollowed) {
  write(file("elsewhere.dat"), "9\n8\n");
  fs::create_symlink("elsewhere.dat", file("highscores.dat"));
  int32_t table[6] = {9, 8, 0, 0, 0, 0};
  ASSERT_TRUE(rank_and_save_score(table, 7, "highscores.dat"));
  EXPECT_FALSE(fs::is_symlink(file("highscores.dat")));
  EXPECT_EQ(flow::read_file(file("highscores.dat")), "9\n8\n7\n0\n0\n");
  EXPECT_EQ(flow::read_file(file("elsewhere.dat")), "9\n8\n");
}

// The score is ranked into the table as saved by now, not as read at
// start-up; a table that cannot be read counts as the start-up one.
TEST_F(HighScoreFile, RankingUsesTheTableAsSavedNow) {
  int32_t table[6] = {50, 40, 0, 0, 0, 0};        // read at start-up
  write(file("highscores.dat"), "60\n45\n40\n");  // another game saved meanwhile
  // The saved 60, 45, 40 take in 42 and become 60, 45, 42, 40, 0. Ranking into the start-up table
  // would have given 50, 42, 40, 0, 0 and lost the other game's scores.
  ASSERT_TRUE(rank_and_save_score(table, 42, "highscores.dat"));
  EXPECT_EQ(flow::read_file(file("highscores.dat")), "60\n45\n42\n40\n0\n");
  // The caller's table is brought up to date too, so memory and file agree on the five saved
  // slots.
  EXPECT_EQ(std::vector<int32_t>(table, table + 5), (std::vector<int32_t>{60, 45, 42, 40, 0}));

  // With no file to read, the caller's own 50 and 40 are the base, and 45 lands between them.
  fs::remove(file("highscores.dat"));
  int32_t kept[6] = {50, 40, 0, 0, 0, 0};
  ASSERT_TRUE(rank_and_save_score(kept, 45, "highscores.dat"));
  EXPECT_EQ(flow::read_file(file("highscores.dat")), "50\n45\n40\n0\n0\n");
}

// Games ending at the same moment, each with the table it read at start-up:
// every score is kept.
TEST_F(HighScoreFile, GamesEndingAtOnceAllKeepTheirScores) {
  // One more than the table holds, so the scores 10 to 60 fill it and the lowest drops out.
  constexpr int kGames = 6;
  for (int round = 0; round < 3; ++round) {
    write(file("highscores.dat"), "");
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> children;
    for (int g = 0; g < kGames; ++g) {
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        ::close(go[1]);
        char byte;
        // Blocks until all write ends are closed, then returns 0 for end of file; a negative
        // result is an error. The child has to close its inherited write end first, or it would
        // wait on itself for ever.
        if (::read(go[0], &byte, 1) < 0) ::_exit(3);  // all start together
        // Each child starts from zeros, so a score from another game can reach the final table
        // only through the file.
        int32_t table[6] = {};
        ::_exit(rank_and_save_score(table, 10 * (g + 1), "highscores.dat") ? 0 : 1);
      }
      children.push_back(pid);
    }
    ::close(go[0]);
    ::close(go[1]);  // the end of the pipe starts them all
    for (const pid_t pid : children) {
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Reading, ranking and saving must happen as one step per game; if two games read the same
    // table, the later save would drop the earlier one's score and a line here would differ.
    EXPECT_EQ(flow::read_file(file("highscores.dat")), "60\n50\n40\n30\n20\n") << "round " << round;
  }
}

}  // namespace
