// Byte-addressed lines (the turret barrel) and the text palette file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/display/line.h"

namespace {

using Points = std::set<std::pair<int, int>>;

// A locked buffer of `pitch` x `rows` bytes standing for the back surface,
// with guard bytes before and after it. The display's height is set to
// `rows` for the test and put back afterwards.
class LineTest : public testing::Test {
 protected:
  // The guard bytes make memory_ 64 + 160 + 64 = 288 bytes long, and buffer() starts at byte 64,
  // so a small overrun on either side lands in memory the test owns.
  static constexpr int kPitch = 16, kRows = 10, kGuard = 64;
  LineTest() : memory_(kGuard + kPitch * kRows + kGuard, 0) { screen_height = kRows; }
  ~LineTest() override { screen_height = saved_height_; }

  uint8_t* buffer() { return memory_.data() + kGuard; }

  // The byte positions written, as (x, y) pairs.
  Points written() {
    // A byte counts as written when it is not 0, so callers must draw with a colour whose low byte
    // is non-zero and call clear() before drawing again.
    Points points;
    for (int y = 0; y < kRows; ++y) {
      for (int x = 0; x < kPitch; ++x) {
        if (buffer()[y * kPitch + x] != 0) points.insert({x, y});
      }
    }
    return points;
  }

  bool guards_untouched() const {
    for (int i = 0; i < kGuard; ++i) {
      if (memory_[i] != 0 || memory_[memory_.size() - 1 - i] != 0) return false;
    }
    return true;
  }

  void clear() { std::fill(memory_.begin(), memory_.end(), 0); }

 private:
  std::vector<uint8_t> memory_;
  // This initializer runs before the constructor's body, so it holds the height from before it
  // became kRows.
  int saved_height_ = screen_height;
};

struct LineCase {
  const char* name;
  int x0, y0, x1, y1;
  std::vector<std::pair<int, int>> points;
};

class LineTable : public LineTest, public testing::WithParamInterface<LineCase> {};

TEST_P(LineTable, WritesExactlyThePointsOfTheWalk) {
  const LineCase& c = GetParam();
  // Only the low byte of the colour reaches the buffer: 0x10101 is stored as 0x01.
  EXPECT_EQ(draw_line(c.x0, c.y0, c.x1, c.y1, 0x10101, buffer(), kPitch), 1);
  EXPECT_EQ(written(), Points(c.points.begin(), c.points.end()));
  for (const auto& [x, y] : c.points) EXPECT_EQ(buffer()[y * kPitch + x], 0x01);
}

// In "shallow" the error at the five points is -2, 0, -6, -4, -2; the 0 at x = 1 moves the next
// point, x = 2, to row 1. Reversed, the same errors move x = 2 to row 0.
INSTANTIATE_TEST_SUITE_P(
    Walks, LineTable,
    testing::Values(
        LineCase{"horizontal", 0, 0, 3, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        LineCase{"shallow", 0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
        // The reverse of "shallow" steps sideways at a different point.
        LineCase{"shallow_reversed", 4, 1, 0, 0, {{4, 1}, {3, 1}, {2, 0}, {1, 0}, {0, 0}}},
        LineCase{"diagonal", 0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        LineCase{"steep", 0, 0, 1, 4, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}}},
        LineCase{"single_point", 5, 6, 5, 6, {{5, 6}}},
        LineCase{"vertical_up", 2, 3, 2, 0, {{2, 3}, {2, 2}, {2, 1}, {2, 0}}},
        LineCase{
            "up_and_left", 6, 2, 0, 0, {{6, 2}, {5, 2}, {4, 1}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// The walk as the game draws it, over an unbounded plane: the reference for
// lines that leave the buffer.
Points reference_walk(int x0, int y0, int x1, int y1) {
  Points points;
  // The differences and their doubles must fit an int, so this takes only nearby points such as
  // the random test's -40 to 60.
  int dx = x1 - x0, dy = y1 - y0, sx = 1, sy = 1;
  if (dx < 0) sx = -1, dx = -dx;
  if (dy < 0) sy = -1, dy = -dy;
  int x = x0, y = y0;
  // An exact diagonal takes the else branch: from 0,0 to 3,3 the error is 3 at each point, so x
  // moves with every step of y.
  if (dx > dy) {
    int error = 2 * dy - dx;
    for (int i = 0; i <= dx; ++i, x += sx) {
      points.insert({x, y});
      // The test comes after the insert and before the addition, so a sideways step first shows in
      // the next point; another order would shift the steps.
      if (error >= 0) error -= 2 * dx, y += sy;
      error += 2 * dy;
    }
  } else {
    int error = 2 * dx - dy;
    for (int i = 0; i <= dy; ++i, y += sy) {
      points.insert({x, y});
      if (error >= 0) error -= 2 * dy, x += sx;
      error += 2 * dx;
    }
  }
  return points;
}

TEST_F(LineTest, PointsOutsideTheBufferAreSkippedAndTheRestStayOnTheWalk) {
  // A fixed seed repeats the same lines on each run, so a failure can be reproduced.
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> coordinate(-40, 60);
  for (int i = 0; i < 3000; ++i) {
    const int x0 = coordinate(random), y0 = coordinate(random);
    const int x1 = coordinate(random), y1 = coordinate(random);
    clear();
    draw_line(x0, y0, x1, y1, 0xFF, buffer(), kPitch);
    Points expected;
    // The walk is cut after it is made, not at its end points, since starting at the buffer's edge
    // would restart the error and move the later steps.
    for (const auto& [x, y] : reference_walk(x0, y0, x1, y1)) {
      if (x >= 0 && x < kPitch && y >= 0 && y < kRows) expected.insert({x, y});
    }
    ASSERT_EQ(written(), expected) << x0 << "," << y0 << " to " << x1 << "," << y1;
    ASSERT_TRUE(guards_untouched()) << x0 << "," << y0 << " to " << x1 << "," << y1;
  }
}

// One step per column would take over four billion steps here, and INT_MAX - INT_MIN does not fit
// an int.
TEST_F(LineTest, FarAwayEndPointsCostNoTimeAndWriteOnlyTheBuffer) {
  // Across the whole int range along row 3: the row is filled, nothing else.
  draw_line(INT_MIN, 3, INT_MAX, 3, 1, buffer(), kPitch);
  Points expected;
  for (int x = 0; x < kPitch; ++x) expected.insert({x, 3});
  EXPECT_EQ(written(), expected);
  // The exact diagonal through the origin.
  clear();
  // INT_MIN + 1 is -INT_MAX, so both lengths are equal and the ends mirror each other about the
  // origin.
  draw_line(INT_MAX, INT_MAX, INT_MIN + 1, INT_MIN + 1, 1, buffer(), kPitch);
  expected.clear();
  for (int i = 0; i < kRows; ++i) expected.insert({i, i});
  EXPECT_EQ(written(), expected);
  // Wholly outside.
  clear();
  draw_line(INT_MIN, INT_MIN, INT_MIN, INT_MAX, 1, buffer(), kPitch);
  // Column 16 of row 0 has the same address as column 0 of row 1, so only a check on x keeps this
  // line out.
  draw_line(kPitch, 0, kPitch + 100, kRows - 1, 1, buffer(), kPitch);
  EXPECT_TRUE(written().empty());
  EXPECT_TRUE(guards_untouched());
}

TEST_F(LineTest, NullBufferDrawsNothing) {
  EXPECT_EQ(draw_line(0, 0, 3, 3, 1, nullptr, kPitch), 0);
}

// Writes `text` to a temporary palette file and loads it over a table filled
// with `fill`.
std::vector<PaletteEntry> load_palette_text(const std::string& text, uint8_t fill) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("tm_test_palette_" + std::to_string(::getpid()) + ".pal");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is loaded.
  std::ofstream(path) << text;
  std::vector<PaletteEntry> table(256, PaletteEntry{fill, fill, fill, fill});
  // A text that is short or malformed still returns 1; 0 is for a null path or a file that is not
  // there.
  EXPECT_EQ(load_palette_file(path.string().c_str(), table.data()), 1);
  std::filesystem::remove(path);
  return table;
}

void expect_entry(const PaletteEntry& e, int red, int green, int blue, int flags,
                  const std::string& where) {
  EXPECT_EQ(e.red, red) << where;
  EXPECT_EQ(e.green, green) << where;
  EXPECT_EQ(e.blue, blue) << where;
  EXPECT_EQ(e.flags, flags) << where;
}

TEST(PaletteFile, AWrittenFileIsReadBackWhole) {
  std::string text;
  for (int i = 0; i < 256; ++i) {
    char line[64];
    // The newline comes first, so the text starts with an empty line and ends right after a digit.
    std::snprintf(line, sizeof line, "\n%d %d %d %d", i, 255 - i, i / 2, i % 3);
    text += line;
  }
  const std::vector<PaletteEntry> table = load_palette_text(text, 0xAB);
  for (int i = 0; i < 256; ++i) expect_entry(table[i], i, 255 - i, i / 2, i % 3, std::to_string(i));
}

TEST(PaletteFile, ShortFileFillsOnlyItsEntries) {
  // Line breaks do not separate entries: the eight numbers of the second line fill entries 1 and
  // 2.
  const std::vector<PaletteEntry> table = load_palette_text("1 2 3 4\n5 6 7 8 9 10 11 12", 0xAB);
  expect_entry(table[0], 1, 2, 3, 4, "0");
  expect_entry(table[1], 5, 6, 7, 8, "1");
  expect_entry(table[2], 9, 10, 11, 12, "2");
  for (int i = 3; i < 256; ++i) expect_entry(table[i], 0xAB, 0xAB, 0xAB, 0xAB, std::to_string(i));
}

TEST(PaletteFile, NumbersAreStoredAsTheirLowEightBits) {
  const std::vector<PaletteEntry> table = load_palette_text("300 -1 256 511", 0);
  // 300 - 256 = 44, -1 becomes 255, 256 becomes 0 and 511 - 256 = 255.
  expect_entry(table[0], 44, 255, 0, 255, "0");
}

TEST(PaletteFile, AnEntryCutShortKeepsItsUnreadBytes) {
  const std::vector<PaletteEntry> table = load_palette_text("1 2 3 4 5 6", 0xAB);
  expect_entry(table[0], 1, 2, 3, 4, "0");
  expect_entry(table[1], 5, 6, 0xAB, 0xAB, "1");
}

TEST(PaletteFile, TextThatIsNotANumberStopsAllLaterReads) {
  // Intended: the word is never consumed, so every later entry fails on it.
  const std::vector<PaletteEntry> table = load_palette_text("1 2 3 4 7 x 5 6 7 8", 0xAB);
  expect_entry(table[0], 1, 2, 3, 4, "0");
  expect_entry(table[1], 7, 0xAB, 0xAB, 0xAB, "1");
  for (int i = 2; i < 256; ++i) expect_entry(table[i], 0xAB, 0xAB, 0xAB, 0xAB, std::to_string(i));
}

TEST(PaletteFile, MissingFileLeavesTheTableUntouched) {
  std::vector<PaletteEntry> table(256, PaletteEntry{9, 9, 9, 9});
  EXPECT_EQ(load_palette_file("no/such/folder/PALDATA2.PAL", table.data()), 0);
  for (const PaletteEntry& e : table) expect_entry(e, 9, 9, 9, 9, "untouched");
  EXPECT_EQ(load_palette_file(nullptr, table.data()), 0);
}

}  // namespace
