// Text on surfaces (colour, transparency, cutting at the surface edges, the
// game's lines fitting the screen) and the error log.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/display/surface.h"
#include "engine/display/text.h"

namespace {

// The font the build copies next to the game; the same file from the system
// when only the test was built.
std::string font_file() {
  // The macro has to be a string literal supplied by the build. The existence check is made on
  // each call, and the fallback path is returned without one.
  const std::string built = std::string(TM_BUILD_DIR) + "/fonts/LiberationSans-Regular.ttf";
  if (std::filesystem::exists(built)) return built;
  return "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
}

uint16_t pixel(Surface* surface, int x, int y) {
  uint16_t v;
  // The pitch is in bytes and may be more than width * 2, so rows are found through it. No bounds
  // are checked here; callers stay within the surface's width and height.
  std::memcpy(&v, surface_pixels(surface) + y * surface_pitch(surface) + x * 2, 2);
  return v;
}

struct Ink {
  int count = 0;
  // The limits start reversed, so the first differing pixel sets all four. With no ink they stay
  // at INT_MAX and INT_MIN, so check count before using the box.
  int min_x = INT_MAX, min_y = INT_MAX, max_x = INT_MIN, max_y = INT_MIN;
  std::set<uint16_t> values;
};

// The pixels that differ from `background`.
Ink find_ink(Surface* surface, uint16_t background) {
  Ink ink;
  for (int y = 0; y < surface_height(surface); ++y) {
    for (int x = 0; x < surface_width(surface); ++x) {
      const uint16_t v = pixel(surface, x, y);
      if (v == background) continue;
      ++ink.count;
      ink.values.insert(v);
      ink.min_x = std::min(ink.min_x, x);
      ink.min_y = std::min(ink.min_y, y);
      ink.max_x = std::max(ink.max_x, x);
      ink.max_y = std::max(ink.max_y, y);
    }
  }
  return ink;
}

class TextTest : public testing::Test {
 protected:
  void SetUp() override {
    // Packing and font path are globals that some tests change. Setting both before each test
    // keeps the results independent of test order.
    pixel_format = PIXEL_FORMAT_565;
    set_font_path(font_file());
  }
  void TearDown() override { pixel_format = PIXEL_FORMAT_565; }
};

TEST_F(TextTest, EveryLineOfTheGameFitsTheScreenAndItsRowPitch) {
  struct Row {
    const char* text;
    int x;
  };
  // The x of each row is the column the text starts at. Scores are given as 2147483647, the
  // largest 32-bit int, so the line is tested with as many digits as such a score can have.
  const Row rows[] = {
      // Title page and story pages.
      {"Tidemarrow", 235},
      {"A Tidemarrow team production", 167},
      {"It is a beautiful day off the coast of Hawaii here in December of 1941.", 20},
      {"The sun is shining and the seagulls are singing.", 20},
      {"Press [SPACE] to continue", 465},
      {"You are minding your own business, mopping the deck of the USS Microship.", 20},
      {"Suddenly...", 20},
      {"You are knocked off your feet as the entire ship shakes and rattles", 20},
      {"as if there was an earthquake.", 20},
      {"The siren begins to sound as the entire fleet struggles to man their battle stations.", 20},
      {"More than half of your crewmates have been knocked overboard.", 20},
      {"You are now in first command of the USS Microship.", 20},
      {"You must direct her to victory over the invading Japanese Navy. Good luck!", 20},
      // Briefings.
      {"Get Ready!", 10},
      {"Congratulations! Here is your next Mission.", 10},
      {"Level 1: Small submarines attack below the destroyer.", 20},
      {"The USS Microship must time the release of her depth charges so that they will", 20},
      {"strike the enemy submarines. If 3 submarines pass by unsunk, the player loses", 20},
      {"and must try again. If at least 10 submarines are destroyed, then you have", 20},
      {"survived the first wave of attack from the Japanese.", 20},
      {"Level 2: The Japanese send Hayate Hurricane Fighterplanes on a reconnaissance mission.",
       20},
      {"You must aim and destroy at least 10 of these planes before 5 pass by overhead.", 20},
      {"Remember, it takes 2 shots to take down these fighterplanes.", 20},
      {"Don't forget, if you take enough damage, your ship will be sunk.", 20},
      {"Level 3: The third wave of Japanese attack mixes both submarines and fighterplanes.", 20},
      {"You must be quick and decisive because ammo is limited. If 5 enemies get by without", 20},
      {"being destroyed, you lose. You must destroy at least 15 enemy units inorder for the", 20},
      {"Japanese to fall back.", 20},
      {"Level 4: The fourth wave of attack is similar to the third, except this time there", 20},
      {"are many more enemy units on the way. You must destroy at least 20 enemy units out", 20},
      {" of the 25 units.", 20},
      {"Level 5: USS Microship still stands! Beware of the Kamikaze fighters, however.", 20},
      {"The Japanese have decided to go all out to try to destroy your ship. You must", 20},
      {"wipe out all of the enemy units inorder to save the harbor.", 20},
      {"CONTROLS:", 20},
      {"Z: Moves your ship to the left.", 20},
      {"X: Moves your ship to the right.", 20},
      {"DOWN ARROW: Drops a depth charge. Limited to 3 at a time.", 20},
      {"UP ARROW: Shoots out of the turret. Limited to 2 at a time.", 20},
      {"LEFT and RIGHT ARROWs: Aims the turret -5 and +5 degrees, respectively.", 20},
      {"Press [SPACE] to begin", 480},
      // Victory screen.
      {"CONGRATULATIONS! YOU HAVE DESTROYED THE EVIL POWER!", 20},
      {"The USS Microship still stands!", 20},
      // High-score table.
      {"HIGHSCORES", 314},
      {"2147483647 Points", 314},
      {"Your score is 2147483647", 314},
      {"Press [SPACE] to start over", 314},
      {"Press [ESC] to quit", 314},
      // Head-up lines of a level.
      {"Level 5 - Score: 30 Passed: 5", 5},
      {"Total Score: 9999", 540},
  };
  for (const Row& row : rows) {
    int width = 0, height = 0;
    ASSERT_EQ(measure_text(row.text, &width, &height), 1) << row.text;
    // EXPECT rather than ASSERT, so one run reports every line that is too wide. A line at x 20
    // has 620 pixels to use.
    EXPECT_LE(row.x + width, 640) << '"' << row.text << "\" at x " << row.x;
    // Lines may be at most 20 pixels high, the row pitch, or neighbouring rows would overlap.
    EXPECT_LE(height, 20) << '"' << row.text << '"';
  }
}

TEST_F(TextTest, DrawnInkStaysInsideTheMeasuredBox) {
  SurfacePtr surface = surface_make(640, 40);
  surface_fill(surface.get(), 0x0008, nullptr);
  const char* text = "Level 5 - Score: 30 Passed: 5";
  ASSERT_EQ(draw_text(text, 5, 5, 0xFFFFFF, surface.get()), 1);
  int width = 0, height = 0;
  ASSERT_EQ(measure_text(text, &width, &height), 1);
  const Ink ink = find_ink(surface.get(), 0x0008);
  ASSERT_GT(ink.count, 0);
  EXPECT_GE(ink.min_x, 5);
  EXPECT_GE(ink.min_y, 5);
  // The box is half open: a text at x 5 with width w may use columns 5 to 5 + w - 1, hence
  // less-than here and not less-or-equal.
  EXPECT_LT(ink.max_x, 5 + width);
  EXPECT_LT(ink.max_y, 5 + height);
  // The top-left of the text is where it was asked for, not far inside.
  EXPECT_LE(ink.min_x, 5 + 2);
  // More slack than across, because small letters and the space above capitals put the first ink
  // some way below the top of the measured line.
  EXPECT_LE(ink.min_y, 5 + height / 2);
}

TEST_F(TextTest, WhiteOverDarkShowsWhiteGlyphsAndKeepsTheGround) {
  SurfacePtr surface = surface_make(120, 30);
  const uint16_t dark = 0x0008;
  surface_fill(surface.get(), dark, nullptr);
  ASSERT_EQ(draw_text("Hello, sea", 4, 6, 0xFFFFFF, surface.get()), 1);
  const Ink ink = find_ink(surface.get(), dark);
  EXPECT_GT(ink.count, 30);
  // The set holds each different value found, so one blended pixel would add a second entry and
  // fail.
  EXPECT_EQ(ink.values, (std::set<uint16_t>{0xFFFF}));  // crisp: no blended edge pixels
  // Between the glyphs the dark ground shows through.
  int ground_inside = 0;
  for (int y = ink.min_y; y <= ink.max_y; ++y) {
    for (int x = ink.min_x; x <= ink.max_x; ++x)
      ground_inside += pixel(surface.get(), x, y) == dark;
  }
  // If the text were drawn with a filled box behind it, there would be no dark pixels inside the
  // ink's limits.
  EXPECT_GT(ground_inside, ink.count);
}

TEST_F(TextTest, ColourValuesAreRedLowBlueHigh) {
  struct Row {
    const char* name;
    uint32_t colour;
    uint16_t expected;  // 5.6.5
  };
  // Worked for teal: 0xB49600 has blue 0xB4 = 180, green 0x96 = 150 and red 0. In 5.6.5 that is 37
  // << 5 plus 22, or 0x04B6. In the last row the top 0xFF is dropped and the remaining 0x00FF00 is
  // full green, 0x07E0.
  const Row rows[] = {
      {"white", 0xFFFFFF, 0xFFFF},
      {"red is the low byte", 0x0000FF, 0xF800},
      {"blue is the third byte", 0xFF0000, 0x001F},
      {"teal 0, 150, 180", 0xB49600, (150 >> 2) << 5 | (180 >> 3)},
      {"black writes pixel 0", 0x000000, 0x0000},
      {"the top byte is not a colour", 0xFF00FF00, 0x07E0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SurfacePtr surface = surface_make(60, 20);
    // 0x1111 is none of the expected values, so even black text, which writes 0, is counted as
    // ink.
    surface_fill(surface.get(), 0x1111, nullptr);
    ASSERT_EQ(draw_text("Mm", 2, 2, row.colour, surface.get()), 1);
    const Ink ink = find_ink(surface.get(), 0x1111);
    EXPECT_GT(ink.count, 0);
    EXPECT_EQ(ink.values, (std::set<uint16_t>{row.expected}));
  }
}

TEST_F(TextTest, ColoursFollowTheDisplaysPacking) {
  // Set before the draw, since the colour is packed when the text is drawn. White fills three
  // 5-bit fields and gives 0x7FFF, with the top bit clear. TearDown puts 5.6.5 back.
  pixel_format = PIXEL_FORMAT_555;
  SurfacePtr surface = surface_make(60, 20);
  ASSERT_EQ(draw_text("Mm", 2, 2, 0xFFFFFF, surface.get()), 1);
  // The surface was not filled first: the scan against 0 relies on surface_make handing out zeroed
  // pixels, as do the later tests that scan against 0.
  EXPECT_EQ(find_ink(surface.get(), 0).values, (std::set<uint16_t>{0x7FFF}));
}

TEST_F(TextTest, IndexedColourComesFromThePalette) {
  // The palette is global, so the entry is kept here and written back at the end for whatever uses
  // it next.
  const PaletteEntry saved = palette_entries[9];
  palette_entries[9] = PaletteEntry{10, 200, 30, 0};
  SurfacePtr surface = surface_make(60, 20);
  ASSERT_EQ(draw_text_indexed("Mm", 2, 2, 9, surface.get()), 1);
  // Red 10, green 200 and blue 30 shrink to 1, 50 and 3, which pack to 0x0E43.
  EXPECT_EQ(find_ink(surface.get(), 0).values,
            (std::set<uint16_t>{(10 >> 3) << 11 | (200 >> 2) << 5 | (30 >> 3)}));
  SurfacePtr untouched = surface_make(60, 20);
  // 256 and -1 are the first indexes outside 0 to 255 on either side. Both are refused with 0
  // before anything is drawn.
  EXPECT_EQ(draw_text_indexed("Mm", 2, 2, 256, untouched.get()), 0);
  EXPECT_EQ(draw_text_indexed("Mm", 2, 2, -1, untouched.get()), 0);
  EXPECT_EQ(find_ink(untouched.get(), 0).count, 0);
  palette_entries[9] = saved;
}

TEST_F(TextTest, TextIsNotClippedByTheClipList) {
  SurfacePtr surface = surface_make(80, 20);
  Clipper clipper;
  // One clip rectangle of 5 x 5 pixels. Ink beyond column 30 and row 5 shows that the text drawing
  // goes by the surface's edges and ignores this list.
  clipper.bound = Rect{0, 0, 5, 5};
  clipper.count = 1;
  surface_set_clipper(surface.get(), &clipper);
  ASSERT_EQ(draw_text("Wide text", 2, 2, 0xFFFFFF, surface.get()), 1);
  const Ink ink = find_ink(surface.get(), 0);
  EXPECT_GT(ink.max_x, 30);
  EXPECT_GT(ink.max_y, 5);
}

// A surface whose pixels sit inside a larger block with guard pixels on every
// side, so that a write past any edge shows.
class GuardedSurface {
 public:
  // Width of the guard in pixels on each side. A write that lands further out than this leaves the
  // block and is not seen by guards_intact.
  static constexpr int kGuard = 6;
  // Guards and surface start with the same value, so a test scans for ink against kFill and not
  // against 0.
  static constexpr uint16_t kFill = 0x1111;

  // Members are set up in the order they are declared, so stride_ must come before block_ and
  // block_ before surface_. For 40 x 16 the stride is 52 pixels and the surface starts at element
  // 6 * 52 + 6 = 318. surface_over takes its pitch in bytes, hence stride_ * 2.
  GuardedSurface(int width, int height)
      : width_(width),
        height_(height),
        stride_(width + 2 * kGuard),
        block_(static_cast<size_t>(stride_) * (height + 2 * kGuard), kFill),
        surface_(
            surface_over(block_.data() + kGuard * stride_ + kGuard, width, height, stride_ * 2)) {}

  Surface* surface() { return surface_.get(); }
  bool guards_intact() const {
    for (int y = 0; y < height_ + 2 * kGuard; ++y) {
      for (int x = 0; x < stride_; ++x) {
        // Pixels inside the surface are skipped because drawing there is allowed; any other
        // element must still hold the fill value.
        const bool inside =
            x >= kGuard && x < kGuard + width_ && y >= kGuard && y < kGuard + height_;
        if (!inside && block_[static_cast<size_t>(y) * stride_ + x] != kFill) return false;
      }
    }
    return true;
  }

 private:
  int width_, height_, stride_;
  std::vector<uint16_t> block_;
  SurfacePtr surface_;  // over block_, declared after it
};

TEST_F(TextTest, TextPastAnEdgeIsCutAtTheSurfaceEdge) {
  struct Row {
    const char* name;
    int x, y;
    bool some_ink;
    int first_free_column;  // columns left of this stay untouched (no wrap-around)
  };
  // Text starting at column 34 of 40 has 6 columns to show, and ink left of 34 would mean that a
  // row ran on into the next. The cases without ink give 40, the surface width, which is not
  // checked. At INT_MAX, adding a glyph's offset would overflow a 32-bit int.
  const Row rows[] = {
      {"past the right edge", 34, 3, true, 34},
      {"past the bottom edge", 2, 12, true, 2},
      {"past the left and top edges", -6, -5, true, 0},
      {"far past the right edge", 100000, 3, false, 40},
      {"far past the bottom edge", 2, 100000, false, 40},
      {"at the smallest coordinates", INT_MIN, INT_MIN, false, 40},
      {"at the largest coordinates", INT_MAX, INT_MAX, false, 40},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    GuardedSurface guarded(40, 16);
    ASSERT_NE(guarded.surface(), nullptr);
    // Returns 1 even when the text lies completely outside: cutting it all away is not a failure.
    ASSERT_EQ(draw_text("WWWWW", row.x, row.y, 0xFFFFFF, guarded.surface()), 1);
    EXPECT_TRUE(guarded.guards_intact());
    const Ink ink = find_ink(guarded.surface(), GuardedSurface::kFill);
    // Checked in both directions, so a draw that avoids the guards by drawing nothing at all fails
    // the first three rows.
    EXPECT_EQ(ink.count > 0, row.some_ink);
    if (ink.count > 0) {
      EXPECT_GE(ink.min_x, row.first_free_column);
    }
  }
}

TEST_F(TextTest, BadArgumentsDrawNothing) {
  SurfacePtr surface = surface_make(40, 20);
  EXPECT_EQ(draw_text(nullptr, 0, 0, 0xFFFFFF, surface.get()), 0);
  EXPECT_EQ(draw_text("x", 0, 0, 0xFFFFFF, nullptr), 0);
  // An empty string is accepted and returns 1, while a null text or surface returns 0. None of the
  // three leaves ink.
  EXPECT_EQ(draw_text("", 0, 0, 0xFFFFFF, surface.get()), 1);
  EXPECT_EQ(find_ink(surface.get(), 0).count, 0);
}

TEST_F(TextTest, AMissingFontDrawsNothingAndSaysSoOnce) {
  SurfacePtr surface = surface_make(40, 20);
  // Setting a path succeeds without a check here; the failure shows when a draw or a measurement
  // needs the font.
  set_font_path("/nonexistent/tidemarrow/font.ttf");
  testing::internal::CaptureStderr();
  EXPECT_EQ(draw_text("Hi", 2, 2, 0xFFFFFF, surface.get()), 0);
  EXPECT_EQ(draw_text("Hi", 2, 2, 0xFFFFFF, surface.get()), 0);
  int width = 0, height = 0;
  EXPECT_EQ(measure_text("Hi", &width, &height), 0);
  const std::string said = testing::internal::GetCapturedStderr();
  // Three calls fail but stderr holds one line end, so the message is given once and not per call.
  // That matters for code that draws text on every frame.
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("/nonexistent/tidemarrow/font.ttf"), std::string::npos);
  EXPECT_EQ(find_ink(surface.get(), 0).count, 0);

  // A new path clears the earlier failure, so text works again without a restart.
  set_font_path(font_file());
  EXPECT_EQ(draw_text("Hi", 2, 2, 0xFFFFFF, surface.get()), 1);
  EXPECT_GT(find_ink(surface.get(), 0).count, 0);
}

TEST_F(TextTest, DrawingAfterShutdownOpensTheFontAgain) {
  SurfacePtr surface = surface_make(40, 20);
  ASSERT_EQ(draw_text("Hi", 2, 2, 0xFFFFFF, surface.get()), 1);
  const int before = find_ink(surface.get(), 0).count;
  shutdown_text();
  shutdown_text();  // twice is harmless
  // Clears the first drawing. Otherwise its ink would still be there, and the count would match
  // even if the second draw did nothing.
  surface_fill(surface.get(), 0, nullptr);
  ASSERT_EQ(draw_text("Hi", 2, 2, 0xFFFFFF, surface.get()), 1);
  EXPECT_EQ(find_ink(surface.get(), 0).count, before);
}

// A line is kept once rendered: drawn again, after many others, it is the
// same; after the font changes it is the new font's.
TEST_F(TextTest, ALineDrawnAgainIsTheSameAndFollowsTheFont) {
  // Draws on a new surface each time and returns all 2400 pixels, so two results can be compared
  // exactly. It uses EXPECT because ASSERT needs a function that returns void.
  const auto drawn = [](const char* text) {
    SurfacePtr surface = surface_make(120, 20);
    EXPECT_EQ(draw_text(text, 2, 2, 0xFFFFFF, surface.get()), 1);
    std::vector<uint16_t> pixels;
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 120; ++x) pixels.push_back(pixel(surface.get(), x, y));
    }
    return pixels;
  };
  const std::vector<uint16_t> first = drawn("SCORE 1200");
  // Forty different lines in between, so the repeat below must be right whether the first line is
  // still kept or has to be rendered again.
  for (int i = 0; i < 40; ++i) drawn(("line " + std::to_string(i)).c_str());
  EXPECT_EQ(drawn("SCORE 1200"), first);

  const std::string mono = "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf";
  ASSERT_TRUE(std::filesystem::exists(mono));
  set_font_path(mono);
  // The text and colour are the same, so a kept line looked up by those alone would return the old
  // font's pixels and fail here. Switching back must give the first result again.
  EXPECT_NE(drawn("SCORE 1200"), first);
  set_font_path(font_file());
  EXPECT_EQ(drawn("SCORE 1200"), first);
}

// ---------------------------------------------------------------------------
// The error log

std::string read_all(FILE* stream) {
  // A stream that was just written must be flushed or repositioned before it is read. The read
  // runs to the end of the file and leaves the position there.
  std::fflush(stream);
  std::rewind(stream);
  std::string text;
  char chunk[256];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, stream)) > 0) text.append(chunk, n);
  return text;
}

// A file that cannot be opened gives an empty string, not an error.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A fresh folder for log files, removed afterwards.
class ErrorLogTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char name[] = "/tmp/tm_log_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder_ = name;
  }
  void TearDown() override {
    // Closed before the folder goes, so a test that failed halfway does not leave the global log
    // open for the next one.
    close_error_log();
    std::filesystem::remove_all(folder_);
  }
  std::string folder_;
};

TEST_F(ErrorLogTest, WithNoLogOpenMessagesAreDroppedAndNoFileIsMade) {
  const std::string path = folder_ + "/e.log";
  // Opens and closes a log first, so the test covers the state after a close. The file is then
  // removed, and if it exists later, a dropped message must have created it.
  ASSERT_EQ(open_error_log(path.c_str(), nullptr), 1);
  ASSERT_EQ(close_error_log(), 1);
  std::filesystem::remove(path);

  EXPECT_EQ(write_error_log("\npixel format = %d", 16), 0);
  const char* no_format = nullptr;
  EXPECT_EQ(write_error_log(no_format), 0);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(std::filesystem::is_empty(folder_));
  // Closing with nothing open returns 0.
  EXPECT_EQ(close_error_log(), 0);
}

TEST_F(ErrorLogTest, APassedStreamGetsTheOpeningLineAndStaysOpen) {
  FILE* stream = std::tmpfile();
  ASSERT_NE(stream, nullptr);
  ASSERT_EQ(open_error_log("x.log", stream), 1);
  EXPECT_EQ(write_error_log("\npixel format = %d", 16), 1);
  // With a stream passed in, closing writes the last line and lets go of the stream without
  // calling fclose on it. The caller still owns it and closes it below.
  EXPECT_EQ(close_error_log(), 1);
  EXPECT_EQ(write_error_log("\nafter closing"), 0);

  // Still open: the caller can go on writing to it.
  ASSERT_GE(std::fputs("\ncaller", stream), 0);
  const std::string text = read_all(stream);
  std::fclose(stream);

  // regex_match needs the whole text to fit, so the message sent after closing would fail the
  // match if it had been written. Messages bring their own line break at the front, which is why
  // the closing line and the caller's text each begin with one.
  const std::regex expected(
      "\nOpening Error Output File \\(x\\.log\\) on "
      "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{1,3}, "
      "[0-9]{4}\n\n"  // the date text's own line end, then the message's
      "\npixel format = 16"
      "\nClosing Error Output File\\."
      "\ncaller");
  EXPECT_TRUE(std::regex_match(text, expected)) << text;
}

TEST_F(ErrorLogTest, AFileLogIsStartedAfreshAndAppendedTo) {
  const std::string path = folder_ + "/e.log";
  {
    // The inner braces close this stream, and so flush it, before the log opens the same file.
    std::ofstream old(path);
    old << "an older run";
  }
  ASSERT_EQ(open_error_log(path.c_str(), nullptr), 1);
  EXPECT_EQ(write_error_log("\nfirst %s", "message"), 1);
  EXPECT_EQ(write_error_log("\nsecond %d", 2), 1);
  ASSERT_EQ(close_error_log(), 1);

  const std::string text = read_file(path);
  const std::string opening = "\nOpening Error Output File (" + path + ") on ";
  // rfind with position 0 tests for a prefix. The expected text is limited to the 79 characters a
  // message may have; with this folder name it is 57 long, so it is compared in full.
  EXPECT_EQ(text.rfind(opening.substr(0, 79), 0), 0u) << text;
  EXPECT_EQ(text.find("an older run"), std::string::npos);
  const std::string tail = "\nfirst message\nsecond 2\nClosing Error Output File.";
  // Must stop the test here if the file is too short: the subtraction on the next line would wrap
  // round and substr would throw.
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST_F(ErrorLogTest, AMessageIsCutTo79CharactersAndWrittenVerbatim) {
  FILE* stream = std::tmpfile();
  ASSERT_NE(stream, nullptr);
  ASSERT_EQ(open_error_log("x", stream), 1);
  // Notes how long the opening text is, so that it can be skipped below whatever the date in it
  // looks like.
  const size_t opening = read_all(stream).size();
  // After reading, a C stream needs a positioning call before it is written again; this also makes
  // sure the messages go at the end.
  std::fseek(stream, 0, SEEK_END);

  const std::string long_text(200, 'a');
  EXPECT_EQ(write_error_log("\n%s", long_text.c_str()), 1);
  // The text contains %d and arrives through %s. If the finished message were used as a format
  // once more, the %d would be replaced or would read a missing argument.
  EXPECT_EQ(write_error_log("%s", "|100%d|"), 1);  // not used as a format again
  const std::string text = read_all(stream).substr(opening);
  // The line break counts towards the 79 characters, which leaves 78 of the 200 letters. The
  // second message follows directly, as the log adds no line end.
  EXPECT_EQ(text, "\n" + std::string(78, 'a') + "|100%d|");
  close_error_log();
  std::fclose(stream);
}

TEST_F(ErrorLogTest, AFileThatCannotBeOpenedLeavesTheLogClosed) {
  // Opening a file does not create the folders above it, so this path fails. The log must then act
  // as closed: writes and close return 0.
  const std::string path = folder_ + "/missing/folder/e.log";
  EXPECT_EQ(open_error_log(path.c_str(), nullptr), 0);
  EXPECT_EQ(write_error_log("\nlost"), 0);
  // With neither a file name nor a stream there is nothing to write to, and the open is refused.
  EXPECT_EQ(open_error_log(nullptr, nullptr), 0);
  EXPECT_EQ(close_error_log(), 0);
}

}  // namespace
