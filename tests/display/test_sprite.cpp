// Sprites: building frames from bitmaps, colour-keyed drawing, animation,
// movement against the clip rectangle, the collision boxes, and the sharing
// of frames between a sprite and its copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/display/sprite.h"
#include "engine/display/surface.h"

namespace {

constexpr int kGameAttr = SPRITE_VISIBLE | SPRITE_MULTI_FRAME;  // 0x12, every sprite of the game

// A 16-bit bitmap of width x height whose pixel (x, y) is value(x, y).
LoadedBitmap make_bitmap16(int width, int height, const std::function<uint16_t(int, int)>& value) {
  // Only the info header and the buffer are filled in; the file header keeps its defaults, and the
  // sprite loads in these tests succeed without it.
  LoadedBitmap bitmap;
  bitmap.info_header.biWidth = width;
  bitmap.info_header.biHeight = height;
  bitmap.info_header.biBitCount = 16;
  bitmap.buffer_size = int64_t{width} * height * 2;
  bitmap.buffer.reset(new uint8_t[bitmap.buffer_size]);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint16_t v = value(x, y);
      std::memcpy(bitmap.buffer.get() + (int64_t{y} * width + x) * 2, &v, 2);
    }
  }
  return bitmap;
}

uint16_t bitmap_pixel(const LoadedBitmap& bitmap, int x, int y) {
  uint16_t v;
  std::memcpy(&v, bitmap.buffer.get() + (int64_t{y} * bitmap.info_header.biWidth + x) * 2, 2);
  return v;
}

uint16_t pixel(Surface* surface, int x, int y) {
  uint16_t v;
  // Rows are found through the surface's pitch, which need not equal width * 2. The position is
  // not checked, so callers must stay inside the surface.
  std::memcpy(&v, surface_pixels(surface) + y * surface_pitch(surface) + x * 2, 2);
  return v;
}

void set_pixel(Surface* surface, int x, int y, uint16_t v) {
  std::memcpy(surface_pixels(surface) + y * surface_pitch(surface) + x * 2, &v, 2);
}

// Works as a test for "nothing was loaded" because create_sprite hands out frames whose pixels are
// all 0.
bool frame_is_blank(Surface* surface) {
  for (int y = 0; y < surface_height(surface); ++y) {
    for (int x = 0; x < surface_width(surface); ++x) {
      if (pixel(surface, x, y) != 0) return false;
    }
  }
  return true;
}

// Puts the game's clip rectangle in place and restores the previous one.
class ClipRectangle {
 public:
  // The old limits are saved in the initializer list, before the body overwrites them. Being
  // restored by the destructor, they come back even when a failed ASSERT leaves the test early.
  ClipRectangle(int min_x, int min_y, int max_x, int max_y)
      : saved_{clip_min_x, clip_min_y, clip_max_x, clip_max_y} {
    clip_min_x = min_x;
    clip_min_y = min_y;
    clip_max_x = max_x;
    clip_max_y = max_y;
  }
  ~ClipRectangle() {
    clip_min_x = saved_[0];
    clip_min_y = saved_[1];
    clip_max_x = saved_[2];
    clip_max_y = saved_[3];
  }

 private:
  int saved_[4];
};

// ---------------------------------------------------------------------------
// create_sprite

TEST(CreateSprite, SetsTheRecordUpAndMakesKeyedFramesOfTheFrameSize) {
  // Counts are compared with this baseline and not with 0, so surfaces held elsewhere in the
  // process do not disturb the test.
  const int live_before = surface_live_count();
  Sprite sprite;
  // The animation and velocity fields get different non-zero values first; on a fresh record a
  // create_sprite that forgot to reset one of them would go unnoticed.
  sprite.anim_state = 1;
  sprite.current_frame = 2;
  sprite.current_sequence = 3;
  sprite.anim_counter = 4;
  sprite.sequence_pos = 5;
  sprite.anim_speed = 6;
  sprite.xv = 7;
  sprite.yv = 8;

  ASSERT_EQ(create_sprite(&sprite, 10, -20, 83, 44, 3, kGameAttr, DDSCAPS_SYSTEMMEMORY, 16), 1);
  EXPECT_EQ(sprite.state, 1);
  EXPECT_EQ(sprite.attr, kGameAttr);
  EXPECT_EQ(sprite.anim_state, 0);
  EXPECT_EQ(sprite.current_frame, 0);
  EXPECT_EQ(sprite.frame_count, 3);
  EXPECT_EQ(sprite.current_sequence, 0);
  EXPECT_EQ(sprite.anim_counter, 0);
  EXPECT_EQ(sprite.sequence_pos, 0);
  EXPECT_EQ(sprite.anim_speed, 0);
  EXPECT_EQ(sprite.bpp, 16);
  EXPECT_EQ(sprite.x, 10.0f);
  EXPECT_EQ(sprite.y, -20.0f);
  EXPECT_EQ(sprite.xv, 0.0f);
  EXPECT_EQ(sprite.yv, 0.0f);
  EXPECT_EQ(sprite.width, 83);
  EXPECT_EQ(sprite.height, 44);
  for (int i = 0; i < 3; ++i) {
    Surface* frame = sprite_frame(&sprite, i);
    ASSERT_NE(frame, nullptr) << "frame " << i;
    EXPECT_EQ(surface_width(frame), 83);
    EXPECT_EQ(surface_height(frame), 44);
    // Each frame is colour-keyed with 0, which is what makes black pixels transparent when the
    // frame is drawn.
    EXPECT_TRUE(frame->keyed);
    EXPECT_EQ(frame->key, 0);
  }
  // Valid frame indexes end at frame_count - 1; the index equal to the count gives null, not a
  // stale pointer.
  EXPECT_EQ(sprite_frame(&sprite, 3), nullptr);
  EXPECT_EQ(sprite_sequence(&sprite, 0), nullptr);
  EXPECT_EQ(surface_live_count(), live_before + 3);

  destroy_sprite(&sprite);
  EXPECT_EQ(surface_live_count(), live_before);
}

TEST(CreateSprite, FrameCountsOutsideTheRecordAreRefusedAndChangeNothing) {
  struct Row {
    const char* name;
    int frame_count;
    int expected;
  };
  // Both ends of the range are accepted. A sprite without frames is a valid record that holds no
  // surfaces, so 0 returns 1.
  const Row rows[] = {
      {"negative count", -1, 0},
      {"more than 64 frames", SPRITE_MAX_FRAMES + 1, 0},
      {"no frames at all", 0, 1},
      {"exactly 64 frames", SPRITE_MAX_FRAMES, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const int live_before = surface_live_count();
    Sprite sprite;
    EXPECT_EQ(create_sprite(&sprite, 0, 0, 2, 2, row.frame_count, kGameAttr, 0, 16), row.expected);
    if (row.expected == 0) {
      // The count is checked before the record is touched, so a refused sprite still looks unused.
      EXPECT_EQ(sprite.state, 0);
      EXPECT_EQ(sprite.frame_count, 0);
      EXPECT_EQ(sprite_frame(&sprite, 0), nullptr);
    } else {
      EXPECT_EQ(sprite.frame_count, row.frame_count);
      EXPECT_EQ(surface_live_count(), live_before + row.frame_count);
      if (row.frame_count > 0) {
        EXPECT_NE(sprite_frame(&sprite, row.frame_count - 1), nullptr);
      }
    }
    destroy_sprite(&sprite);
    EXPECT_EQ(surface_live_count(), live_before);
  }
}

// Unlike a refused frame count, a frame that cannot be made, here because its width is 0, fails
// after the record was filled in. Callers must therefore go by the return value or by
// sprite_frame, not by state or frame_count.
TEST(CreateSprite, AFrameThatCannotBeMadeFailsWithTheRecordSetUp) {
  Sprite sprite;
  EXPECT_EQ(create_sprite(&sprite, 1, 2, 0, 10, 3, kGameAttr, 0, 16), 0);
  EXPECT_EQ(sprite.state, 1);
  EXPECT_EQ(sprite.frame_count, 3);  // the requested number is kept
  EXPECT_EQ(sprite_frame(&sprite, 0), nullptr);
  EXPECT_EQ(draw_sprite(&sprite, nullptr), 0);
}

// ---------------------------------------------------------------------------
// load_sprite_frame

TEST(LoadSpriteFrame, CopiesTheRectangleAtTheCellOrPixelPosition) {
  // Every bitmap pixel holds its own position, so each copied pixel tells
  // where it came from.
  const LoadedBitmap bitmap = make_bitmap16(256, 140, [](int x, int y) { return y * 256 + x; });
  struct Row {
    const char* name;
    int width, height, cx, cy, mode;
    int origin_x, origin_y;
  };
  // In mode 0 a cell starts at index * (size + 1) + 1: row 2 of a 44-pixel frame is 2 * 45 + 1 =
  // 91, column 2 of an 83-pixel frame is 2 * 84 + 1 = 169, and cell (1,1) of a 5 x 7 frame is (7,
  // 9). The last row ends at 250 + 6 = 256 and 130 + 10 = 140, the bitmap's exact size.
  const Row rows[] = {
      {"cell (0,0) starts inside the outer line", 83, 44, 0, 0, 0, 1, 1},
      {"cell (0,2) of a plane", 83, 44, 0, 2, 0, 1, 91},
      {"cell (2,0) of a plane", 83, 44, 2, 0, 0, 169, 1},
      {"cell (1,1) of a small frame", 5, 7, 1, 1, 0, 7, 9},
      {"pixel position in mode 1", 5, 7, 30, 12, 1, 30, 12},
      {"any non-zero mode is pixel mode", 5, 7, 3, 4, 9, 3, 4},
      {"rectangle touching the right and bottom edges", 6, 10, 250, 130, 1, 250, 130},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Sprite sprite;
    ASSERT_EQ(create_sprite(&sprite, 0, 0, row.width, row.height, 2, kGameAttr, 0, 16), 1);
    // Frame 1 is loaded and not frame 0, so a load that ignored the index would fail both the
    // comparison and the blank check below.
    ASSERT_EQ(load_sprite_frame(&sprite, &bitmap, 1, row.cx, row.cy, row.mode), 1);
    EXPECT_TRUE(sprite.attr & SPRITE_LOADED);
    Surface* frame = sprite_frame(&sprite, 1);
    for (int y = 0; y < row.height; ++y) {
      for (int x = 0; x < row.width; ++x) {
        // ASSERT stops at the first wrong pixel; a shifted copy would otherwise report thousands
        // of them.
        ASSERT_EQ(pixel(frame, x, y), bitmap_pixel(bitmap, row.origin_x + x, row.origin_y + y))
            << "at frame pixel " << x << "," << y;
      }
    }
    EXPECT_TRUE(frame_is_blank(sprite_frame(&sprite, 0)));  // only the named frame is filled
    destroy_sprite(&sprite);
  }
}

TEST(LoadSpriteFrame, RectanglesAndBitmapsOutsideTheRecordAreRefusedUntouched) {
  // A 10 x 10 sprite of two frames and a 40 x 30 picture: cells start at
  // 1, 12, 23, 34 across and 1, 12, 23 down.
  struct Row {
    const char* name;
    int frame, cx, cy, mode;
    // Damages a good bitmap just before the load. Rows that test only the position or the frame
    // index pass `keep`, which leaves it whole.
    std::function<void(LoadedBitmap&)> spoil;
  };
  const auto keep = [](LoadedBitmap&) {};
  // Cell 3 starts at 34 and would end at 44 > 40; cell row 2 ends at 33 > 30. Cell 390451573 gives
  // 390451573 * 11 + 1 = 4294967304, which in 32 bits wraps to 8, a position inside the picture,
  // so the check needs 64 bits. A 40 x 30 picture needs 2400 bytes; one row offers 2399, and
  // another claims 31 rows, which need 2480.
  const Row rows[] = {
      {"cell past the right edge", 0, 3, 0, 0, keep},
      {"cell past the bottom edge", 0, 0, 2, 0, keep},
      {"negative cell", 0, 0, -1, 0, keep},
      {"cell number that wraps around in 32 bits", 0, 390451573, 0, 0, keep},
      {"pixel rectangle one past the right edge", 0, 31, 0, 1, keep},
      {"pixel rectangle one past the bottom edge", 0, 0, 21, 1, keep},
      {"negative pixel position", 0, -1, 5, 1, keep},
      {"frame index below 0", -1, 0, 0, 0, keep},
      {"frame index equal to the frame count", 2, 0, 0, 0, keep},
      {"frame index past the record", 64, 0, 0, 0, keep},
      {"8-bit bitmap", 0, 0, 0, 0, [](LoadedBitmap& b) { b.info_header.biBitCount = 8; }},
      {"buffer smaller than its headers say", 0, 0, 0, 0,
       [](LoadedBitmap& b) { b.buffer_size = 40 * 30 * 2 - 1; }},
      {"height claimed larger than the buffer", 0, 0, 0, 0,
       [](LoadedBitmap& b) { b.info_header.biHeight = 31; }},
      {"bitmap without pixels", 0, 0, 0, 0, [](LoadedBitmap& b) { b.buffer.reset(); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Every pixel is 0xFFFF, so any copied one makes a frame non-blank. The bitmap is made again
    // for each row because spoil changes it.
    LoadedBitmap bitmap = make_bitmap16(40, 30, [](int, int) { return 0xFFFF; });
    row.spoil(bitmap);
    Sprite sprite;
    ASSERT_EQ(create_sprite(&sprite, 0, 0, 10, 10, 2, kGameAttr, 0, 16), 1);
    EXPECT_EQ(load_sprite_frame(&sprite, &bitmap, row.frame, row.cx, row.cy, row.mode), 0);
    // The loaded flag may be set only once the copy has been done, never on a refusal.
    EXPECT_FALSE(sprite.attr & SPRITE_LOADED);
    EXPECT_TRUE(frame_is_blank(sprite_frame(&sprite, 0)));
    EXPECT_TRUE(frame_is_blank(sprite_frame(&sprite, 1)));
    destroy_sprite(&sprite);
  }
}

TEST(LoadSpriteFrame, NullSpriteOrBitmapIsRefused) {
  const LoadedBitmap bitmap = make_bitmap16(4, 4, [](int, int) { return 1; });
  Sprite sprite;
  ASSERT_EQ(create_sprite(&sprite, 0, 0, 2, 2, 1, kGameAttr, 0, 16), 1);
  EXPECT_EQ(load_sprite_frame(nullptr, &bitmap, 0, 0, 0, 0), 0);
  EXPECT_EQ(load_sprite_frame(&sprite, nullptr, 0, 0, 0, 0), 0);
  EXPECT_EQ(load_sprite_frame8(nullptr, &bitmap, 0, 0, 0, 0), 0);
  EXPECT_TRUE(frame_is_blank(sprite_frame(&sprite, 0)));
}

TEST(LoadSpriteFrame8, CopiesOneBytePerPixelIntoTheFrontOfEachRow) {
  LoadedBitmap bitmap;
  bitmap.info_header.biWidth = 20;
  bitmap.info_header.biHeight = 10;
  bitmap.info_header.biBitCount = 8;
  bitmap.buffer_size = 200;
  bitmap.buffer.reset(new uint8_t[200]);
  // The bytes run from 1 to 200, none of them 0, so copied bytes can be told from the untouched
  // rest of a frame row.
  for (int i = 0; i < 200; ++i) bitmap.buffer[i] = static_cast<uint8_t>(i + 1);

  Sprite sprite;
  ASSERT_EQ(create_sprite(&sprite, 0, 0, 4, 3, 1, kGameAttr, 0, 8), 1);
  // Mode 1 takes (2, 1) as pixels, so the first byte copied is at 1 * 20 + 2 = 22.
  ASSERT_EQ(load_sprite_frame8(&sprite, &bitmap, 0, 2, 1, 1), 1);
  EXPECT_TRUE(sprite.attr & SPRITE_LOADED);
  Surface* frame = sprite_frame(&sprite, 0);
  for (int y = 0; y < 3; ++y) {
    const uint8_t* row = surface_pixels(frame) + y * surface_pitch(frame);
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(row[x], bitmap.buffer[(1 + y) * 20 + 2 + x]) << x << "," << y;
    }
    // The frame's rows are longer than the 4 bytes copied, even with a depth of 8 passed to
    // create_sprite; the load must leave the rest of each row alone.
    for (int x = 4; x < 8; ++x) EXPECT_EQ(row[x], 0) << "past the copied bytes " << x;
  }

  // Cell mode works in the same grid; a rectangle outside, or a 16-bit
  // bitmap, is refused.
  ASSERT_EQ(load_sprite_frame8(&sprite, &bitmap, 0, 1, 1, 0), 1);
  // Cell (1,1) of a 4 x 3 frame starts at x = 1 * 5 + 1 = 6 and y = 1 * 4 + 1 = 5.
  EXPECT_EQ(surface_pixels(frame)[0], bitmap.buffer[5 * 20 + 6]);
  // 17 + 4 = 21 is one past the 20-pixel width.
  EXPECT_EQ(load_sprite_frame8(&sprite, &bitmap, 0, 17, 0, 1), 0);
  const LoadedBitmap wide = make_bitmap16(20, 10, [](int, int) { return 7; });
  EXPECT_EQ(load_sprite_frame8(&sprite, &wide, 0, 0, 0, 1), 0);
}

// ---------------------------------------------------------------------------
// draw_sprite

class DrawSpriteTest : public testing::Test {
 protected:
  // The background and the ink differ from each other and from the key 0, so drawn pixels, skipped
  // pixels and untouched ones can be told apart.
  static constexpr uint16_t kBackground = 0x1234;
  static constexpr uint16_t kInk = 0xF800;

  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the
    // destination without checking it.
    ASSERT_NE(destination_.get(), nullptr);
    surface_fill(destination_.get(), kBackground, nullptr);
  }
  // This also runs after tests that destroyed the sprite themselves, which is allowed: destroying
  // twice is harmless.
  void TearDown() override { destroy_sprite(&sprite_); }

  // A sprite of one solid frame in kInk, at (x, y).
  void make_solid_sprite(int width, int height, float x, float y) {
    // The sprite is created at 0,0 and its position is then written into the float fields, so that
    // fractions such as 3.7 reach the draw. Calling this again on a live sprite is fine, as
    // create_sprite replaces the old frames.
    ASSERT_EQ(create_sprite(&sprite_, 0, 0, width, height, 1, kGameAttr, 0, 16), 1);
    surface_fill(sprite_frame(&sprite_, 0), kInk, nullptr);
    sprite_.x = x;
    sprite_.y = y;
  }

  // Columns of row `y` that are not background.
  std::vector<int> drawn_columns(int y) {
    std::vector<int> columns;
    for (int x = 0; x < surface_width(destination_.get()); ++x) {
      // A pixel counts as drawn only by its colour, so the sprite must not contain kBackground
      // itself.
      if (pixel(destination_.get(), x, y) != kBackground) columns.push_back(x);
    }
    return columns;
  }

  int drawn_pixel_count() {
    int count = 0;
    for (int y = 0; y < surface_height(destination_.get()); ++y) {
      count += static_cast<int>(drawn_columns(y).size());
    }
    return count;
  }

  SurfacePtr destination_ = surface_make(40, 30);
  Sprite sprite_;
};

TEST_F(DrawSpriteTest, CopiesTheCurrentFrameLeavingKeyPixelsOut) {
  ASSERT_EQ(create_sprite(&sprite_, 5, 7, 6, 4, 2, kGameAttr, 0, 16), 1);
  // Frame 0 gets another colour than frame 1, so drawing the wrong frame fails the comparison.
  surface_fill(sprite_frame(&sprite_, 0), 0x001F, nullptr);
  surface_fill(sprite_frame(&sprite_, 1), kInk, nullptr);
  set_pixel(sprite_frame(&sprite_, 1), 1, 1, 0);  // black: transparent
  sprite_.current_frame = 1;

  ASSERT_EQ(draw_sprite(&sprite_, destination_.get()), 1);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      const bool inside = x >= 5 && x < 11 && y >= 7 && y < 11;
      // Frame pixel (1, 1) lands at 5 + 1 = 6 and 7 + 1 = 8; the background must show through
      // there.
      const bool hole = x == 6 && y == 8;
      const uint16_t expected = inside && !hole ? kInk : kBackground;
      ASSERT_EQ(pixel(destination_.get(), x, y), expected) << x << "," << y;
    }
  }
}

TEST_F(DrawSpriteTest, HiddenSpriteDrawsNothingAndSucceeds) {
  make_solid_sprite(6, 4, 3, 3);
  ASSERT_EQ(hide_sprite(&sprite_), 1);
  // Returns 1 although nothing is drawn: being hidden is a normal state, unlike a missing frame or
  // destination.
  EXPECT_EQ(draw_sprite(&sprite_, destination_.get()), 1);
  EXPECT_EQ(drawn_pixel_count(), 0);
  ASSERT_EQ(show_sprite(&sprite_), 1);
  EXPECT_EQ(draw_sprite(&sprite_, destination_.get()), 1);
  EXPECT_EQ(drawn_pixel_count(), 24);
}

TEST_F(DrawSpriteTest, WithoutAFrameOrDestinationNothingIsDrawn) {
  make_solid_sprite(6, 4, 3, 3);
  EXPECT_EQ(draw_sprite(&sprite_, nullptr), 0);
  EXPECT_EQ(draw_sprite(nullptr, destination_.get()), 0);
  // The index is written straight into the record, so draw_sprite has to check it itself, at both
  // ends.
  sprite_.current_frame = 1;  // past the one frame
  EXPECT_EQ(draw_sprite(&sprite_, destination_.get()), 0);
  sprite_.current_frame = -1;
  EXPECT_EQ(draw_sprite(&sprite_, destination_.get()), 0);
  // The index is made valid again so that the refusal below comes from the destroyed frames and
  // not from the index.
  sprite_.current_frame = 0;
  destroy_sprite(&sprite_);
  EXPECT_EQ(draw_sprite(&sprite_, destination_.get()), 0);  // a destroyed sprite
  EXPECT_EQ(drawn_pixel_count(), 0);
}

TEST_F(DrawSpriteTest, EdgesAreTheFloatSumsTruncatedTowardZero) {
  // A 20 x 4 sprite on row 10; the columns it covers on row 11.
  struct Row {
    const char* name;
    float x;
    int first, end;  // drawn columns [first, end)
  };
  // Left and right are truncated separately: for 3.7 they are 3 and trunc(23.7) = 23, still 20
  // columns. At 35 the right edge is 55 and is cut to the surface's 40.
  const Row rows[] = {
      {"whole position", 3.0f, 3, 23},
      {"positive fraction is dropped", 3.7f, 3, 23},
      {"whole negative position is cut at the left edge", -10.0f, 0, 10},
      // left = trunc(-10.5) = -10, right = trunc(9.5) = 9: one column narrower.
      {"negative fraction draws from column -10 to column 8", -10.5f, 0, 9},
      {"past the right edge is cut at the surface edge", 35.0f, 35, 40},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The destination is shared by all rows of the table, so the previous row's drawing has to be
    // painted over.
    surface_fill(destination_.get(), kBackground, nullptr);
    make_solid_sprite(20, 4, row.x, 10.0f);
    ASSERT_EQ(draw_sprite(&sprite_, destination_.get()), 1);
    std::vector<int> expected;
    for (int x = row.first; x < row.end; ++x) expected.push_back(x);
    // The sprite covers rows 10 to 13. Row 11 is inside it, and rows 9 and 14 just outside must
    // stay empty.
    EXPECT_EQ(drawn_columns(11), expected);
    EXPECT_TRUE(drawn_columns(9).empty());
    EXPECT_TRUE(drawn_columns(14).empty());
  }
}

TEST_F(DrawSpriteTest, NegativeFractionalTopDropsTheLastRow) {
  make_solid_sprite(4, 6, 2.0f, -2.5f);  // top -2, bottom trunc(3.5) = 3
  ASSERT_EQ(draw_sprite(&sprite_, destination_.get()), 1);
  // Rows -2 to 2 make five rows where the sprite has six; the two above the surface are cut, which
  // leaves rows 0 to 2.
  for (int y = 0; y < 3; ++y) EXPECT_EQ(drawn_columns(y), (std::vector<int>{2, 3, 4, 5})) << y;
  EXPECT_TRUE(drawn_columns(3).empty());
}

TEST_F(DrawSpriteTest, TheDestinationsClipListCutsTheFrame) {
  Clipper clipper;
  // The right edge is exclusive: a sprite covering columns 15 to 24 is drawn in 15 to 19.
  clipper.bound = Rect{0, 0, 20, 30};
  clipper.count = 1;
  surface_set_clipper(destination_.get(), &clipper);
  make_solid_sprite(10, 2, 15.0f, 4.0f);
  EXPECT_EQ(draw_sprite(&sprite_, destination_.get()), 1);
  EXPECT_EQ(drawn_columns(4), (std::vector<int>{15, 16, 17, 18, 19}));

  // Wholly outside the surface: nothing to copy, not an error.
  sprite_.x = 100000.0f;
  EXPECT_EQ(draw_sprite(&sprite_, destination_.get()), 1);
  // -3.0e9 is below the range of an int, and converting such a float directly is undefined in C++,
  // so the draw has to limit the value first.
  sprite_.x = -3.0e9f;
  EXPECT_EQ(draw_sprite(&sprite_, destination_.get()), 1);
  // Still only the 5 columns by 2 rows of the first draw; the two far positions added nothing.
  EXPECT_EQ(drawn_pixel_count(), 10);
  // The clipper is a local variable and the destination a member that outlives it, so it is taken
  // off before the test ends.
  surface_set_clipper(destination_.get(), nullptr);
}

// ---------------------------------------------------------------------------
// animate_sprite, sequences

TEST(AnimateSprite, MultiFrameStepsThroughAllFramesAtTheAnimationSpeed) {
  struct Row {
    const char* name;
    int speed;
    std::vector<int> frames;  // current_frame after each call
  };
  // At speed 2 the first change comes on the second call, not at once, and then on every other
  // one. Speed 0 behaves like speed 1. After the last frame, 2, the sprite goes back to 0.
  const Row rows[] = {
      {"speed 1 changes on every call", 1, {1, 2, 0, 1, 2, 0}},
      {"speed 0 changes on every call", 0, {1, 2, 0, 1}},
      {"speed 2 changes on every second call", 2, {0, 1, 1, 2, 2, 0, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Sprite sprite;
    // SPRITE_VISIBLE is left out on purpose of the test: animation goes on whether or not the
    // sprite is shown.
    ASSERT_EQ(create_sprite(&sprite, 0, 0, 1, 1, 3, SPRITE_MULTI_FRAME, 0, 16), 1);
    ASSERT_EQ(set_sprite_anim_speed(&sprite, row.speed), 1);
    std::vector<int> seen;
    for (size_t i = 0; i < row.frames.size(); ++i) {
      EXPECT_EQ(animate_sprite(&sprite), 1);
      seen.push_back(sprite.current_frame);
    }
    EXPECT_EQ(seen, row.frames);
  }
}

TEST(AnimateSprite, TheFirstAnimationBitSetDecides) {
  struct Row {
    const char* name;
    int attr;
    int expected_frame;  // from current_frame 1, after one call
  };
  // From frame 1 the outcomes are 0 for single frame, 2 for multi-frame, 5 for a sequence and 1
  // for none of them. All four differ, so the resulting frame tells which branch ran, and the rows
  // with two bits show the order in which they are tested.
  const Row rows[] = {
      {"single frame shows frame 0", SPRITE_SINGLE_FRAME, 0},
      {"single frame wins over multi-frame", SPRITE_SINGLE_FRAME | SPRITE_MULTI_FRAME, 0},
      {"multi-frame wins over sequences", SPRITE_MULTI_FRAME | SPRITE_ANIM_SEQUENCES, 2},
      {"sequences play the table", SPRITE_ANIM_SEQUENCES, 5},
      {"no animation bit changes nothing", SPRITE_VISIBLE | SPRITE_WRAP, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Sprite sprite;
    ASSERT_EQ(create_sprite(&sprite, 0, 0, 1, 1, 7, row.attr, 0, 16), 1);
    const int table[] = {4, 5, 6};
    ASSERT_EQ(load_sprite_sequence(&sprite, 0, 3, table), 1);
    sprite.current_frame = 1;
    EXPECT_EQ(animate_sprite(&sprite), 1);
    EXPECT_EQ(sprite.current_frame, row.expected_frame);
  }
}

TEST(AnimateSprite, SequencesLoopOrStopOnTheirLastEntry) {
  struct Step {
    int frame;
    int anim_state;
  };
  struct Row {
    const char* name;
    int attr;
    std::vector<Step> steps;
  };
  // The position moves on before the frame is read, so the first call shows entry 1 (5), and entry
  // 0 (4) appears only after a full loop. In the one-shot row the second call reaches the last
  // entry, but anim_state becomes 1 only on the third, when there is nothing left to advance to.
  const Row rows[] = {
      {"one-shot shows 5, 6 and stays on 6",
       SPRITE_ANIM_SEQUENCES | SPRITE_ANIM_ONE_SHOT,
       {{5, 0}, {6, 0}, {6, 1}, {6, 1}, {6, 1}}},
      {"looping starts again at entry 0",
       SPRITE_ANIM_SEQUENCES,
       {{5, 0}, {6, 0}, {4, 0}, {5, 0}, {6, 0}, {4, 0}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Sprite sprite;
    ASSERT_EQ(create_sprite(&sprite, 0, 0, 1, 1, 7, row.attr, 0, 16), 1);
    ASSERT_EQ(set_sprite_anim_speed(&sprite, 1), 1);
    const int table[] = {4, 5, 6};
    ASSERT_EQ(load_sprite_sequence(&sprite, 3, 3, table), 1);
    // Frame 2 is not in the table, so it shows that choosing a sequence resets the position but
    // leaves the picture alone until animate_sprite runs.
    sprite.current_frame = 2;
    ASSERT_EQ(set_sprite_sequence(&sprite, 3), 1);
    EXPECT_EQ(sprite.current_frame, 2);  // unchanged until the next frame change
    EXPECT_EQ(sprite.sequence_pos, 0);
    for (size_t i = 0; i < row.steps.size(); ++i) {
      EXPECT_EQ(animate_sprite(&sprite), 1);
      EXPECT_EQ(sprite.current_frame, row.steps[i].frame) << "call " << i + 1;
      EXPECT_EQ(sprite.anim_state, row.steps[i].anim_state) << "call " << i + 1;
    }
  }
}

TEST(AnimateSprite, SequenceModeWithoutATableChangesNothing) {
  Sprite sprite;
  ASSERT_EQ(create_sprite(&sprite, 0, 0, 1, 1, 3, SPRITE_ANIM_SEQUENCES, 0, 16), 1);
  sprite.current_frame = 2;
  // Sequence 0 was never loaded; the call reports 0 and keeps the frame instead of reading a
  // missing table.
  EXPECT_EQ(animate_sprite(&sprite), 0);
  EXPECT_EQ(sprite.current_frame, 2);
  // set_sprite_sequence would refuse this value, but the field can be written directly, so
  // animate_sprite must check it again before using it as an index.
  sprite.current_sequence = 99;  // written directly, past the record
  EXPECT_EQ(animate_sprite(&sprite), 0);
  EXPECT_EQ(sprite.current_frame, 2);
}

TEST(AnimateSprite, APositionWrittenPastTheTableStaysInsideIt) {
  Sprite sprite;
  ASSERT_EQ(
      create_sprite(&sprite, 0, 0, 1, 1, 7, SPRITE_ANIM_SEQUENCES | SPRITE_ANIM_ONE_SHOT, 0, 16),
      1);
  const int table[] = {4, 5, 6};
  ASSERT_EQ(load_sprite_sequence(&sprite, 0, 3, table), 1);
  // The table has three entries, so 1000 must be brought back to the last index, 2, which holds
  // frame 6. From -50 the result is entry 0, frame 4. The speed is still the 0 set by
  // create_sprite, so each call is a frame change.
  sprite.sequence_pos = 1000;
  EXPECT_EQ(animate_sprite(&sprite), 1);
  EXPECT_EQ(sprite.current_frame, 6);
  EXPECT_EQ(sprite.sequence_pos, 2);
  sprite.sequence_pos = -50;
  EXPECT_EQ(animate_sprite(&sprite), 1);
  EXPECT_EQ(sprite.current_frame, 4);
}

TEST(LoadSpriteSequence, MakesATableEndedByMinusOne) {
  Sprite sprite;
  ASSERT_EQ(create_sprite(&sprite, 0, 0, 1, 1, 7, SPRITE_ANIM_SEQUENCES, 0, 16), 1);
  const int frames[] = {4, 5, 6};
  ASSERT_EQ(load_sprite_sequence(&sprite, 15, 3, frames), 1);
  const int* table = sprite_sequence(&sprite, 15);
  ASSERT_NE(table, nullptr);
  // The stored table is one longer than the count given. -1 can serve as the end mark because
  // negative frame numbers are refused on loading.
  EXPECT_EQ(std::vector<int>(table, table + 4), (std::vector<int>{4, 5, 6, -1}));
  EXPECT_EQ(sprite_sequence(&sprite, 14), nullptr);
}

TEST(LoadSpriteSequence, ArgumentsOutsideTheRecordAreRefused) {
  struct Row {
    const char* name;
    int index, count;
    std::vector<int> frames;
  };
  // The sprite has frames 0 to 2. In {0, 3} only the second entry is wrong, so the whole list has
  // to be checked before a table is stored; the loop below finds no table in any slot after a
  // refusal.
  const Row rows[] = {
      {"index below 0", -1, 1, {0}},     {"index past the 16 tables", 16, 1, {0}},
      {"empty sequence", 0, 0, {0}},     {"frame past the sprite's frames", 0, 2, {0, 3}},
      {"negative frame", 0, 2, {-1, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Sprite sprite;
    ASSERT_EQ(create_sprite(&sprite, 0, 0, 1, 1, 3, SPRITE_ANIM_SEQUENCES, 0, 16), 1);
    EXPECT_EQ(load_sprite_sequence(&sprite, row.index, row.count, row.frames.data()), 0);
    for (int i = 0; i < SPRITE_MAX_SEQUENCES; ++i) EXPECT_EQ(sprite_sequence(&sprite, i), nullptr);
  }
  Sprite sprite;
  ASSERT_EQ(create_sprite(&sprite, 0, 0, 1, 1, 3, SPRITE_ANIM_SEQUENCES, 0, 16), 1);
  EXPECT_EQ(load_sprite_sequence(&sprite, 0, 1, nullptr), 0);
  EXPECT_EQ(set_sprite_sequence(&sprite, 16), 0);
  EXPECT_EQ(set_sprite_sequence(&sprite, -1), 0);
  // A refused index leaves the sequence that was chosen before in force.
  EXPECT_EQ(sprite.current_sequence, 0);
}

TEST(LoadSpriteSequence, ReplacingATableLeavesCopiesWithTheOldOne) {
  Sprite sprite;
  ASSERT_EQ(create_sprite(&sprite, 0, 0, 1, 1, 7, SPRITE_ANIM_SEQUENCES, 0, 16), 1);
  const int first[] = {1, 2};
  const int second[] = {6, 5, 4};
  ASSERT_EQ(load_sprite_sequence(&sprite, 2, 2, first), 1);
  // The copy shares the sprite's tables as well as its frames, so the next load must give the
  // sprite a new table and not write into the shared one.
  const Sprite copy = sprite;
  ASSERT_EQ(load_sprite_sequence(&sprite, 2, 3, second), 1);
  const int* now = sprite_sequence(&sprite, 2);
  const int* old = sprite_sequence(&copy, 2);
  EXPECT_EQ(std::vector<int>(now, now + 4), (std::vector<int>{6, 5, 4, -1}));
  EXPECT_EQ(std::vector<int>(old, old + 3), (std::vector<int>{1, 2, -1}));

  // Without a copy the table is replaced in place.
  ASSERT_EQ(load_sprite_sequence(&sprite, 2, 2, first), 1);
  // The pointer is fetched again after each load, because a pointer from before may refer to a
  // table that is gone.
  now = sprite_sequence(&sprite, 2);
  EXPECT_EQ(std::vector<int>(now, now + 3), (std::vector<int>{1, 2, -1}));
}

// ---------------------------------------------------------------------------
// move_sprite

TEST(MoveSprite, WrapsOrBouncesAgainstTheClipRectangle) {
  const ClipRectangle game_clip(0, 0, 639, 479);
  struct Row {
    const char* name;
    int attr, width, height;
    float x, y, xv, yv;
    float expected_x, expected_y, expected_xv, expected_yv;
  };
  const int wrap = SPRITE_WRAP, bounce = SPRITE_BOUNCE;
  // The clip limits are the last columns and rows inside, so tests are strict. Wrapping acts when
  // x > 639 or x < 0 - width, here -83, and puts the sprite just outside the opposite edge.
  // Bouncing acts when x > 639 - width, 589 for a width of 50, or x < 0; it turns the velocity
  // only and leaves the position past the edge. With both bits the velocity stays as it was, so
  // the bounce is skipped.
  const Row rows[] = {
      {"wrap: x 640 re-enters just left of the edge", wrap, 83, 10, 630, 5, 10, 0,  //
       -83, 5, 10, 0},
      {"wrap: x 639.5 is past 639 as floats", wrap, 83, 10, 639, 5, 0.5f, 0,  //
       -83, 5, 0.5f, 0},
      {"wrap: x 639 stays", wrap, 83, 10, 638, 5, 1, 0, 639, 5, 1, 0},
      {"wrap: x -84 re-enters at the right edge", wrap, 83, 10, -80, 5, -4, 0,  //
       639, 5, -4, 0},
      {"wrap: x -83 stays", wrap, 83, 10, -79, 5, -4, 0, -83, 5, -4, 0},
      {"wrap: y 480 re-enters above the top", wrap, 10, 32, 5, 478, 0, 2,  //
       5, -32, 0, 2},
      {"wrap: y -33 re-enters at the bottom edge", wrap, 10, 32, 5, -31, 0, -2,  //
       5, 479, 0, -2},
      {"bounce: x 590.5 turns xv and keeps x", bounce, 50, 10, 580.5f, 5, 10, 0,  //
       590.5f, 5, -10, 0},
      {"bounce: x 589 is not past 639 - 50", bounce, 50, 10, 579, 5, 10, 0,  //
       589, 5, 10, 0},
      {"bounce: x below 0 turns xv", bounce, 50, 10, 2, 5, -3, 0, -1, 5, 3, 0},
      {"bounce: y past 479 - 32 turns yv", bounce, 10, 32, 5, 446, 0, 2,  //
       5, 448, 0, -2},
      {"bounce: y below 0 turns yv", bounce, 10, 32, 5, 1, 0, -2, 5, -1, 0, 2},
      {"wrap is tested before bounce", wrap | bounce, 83, 10, 630, 5, 10, 0,  //
       -83, 5, 10, 0},
      {"no edge bits: the sprite goes on", SPRITE_VISIBLE, 83, 10, 630, 5, 10, 0,  //
       640, 5, 10, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Sprite sprite;
    // The sprite is never created and has no frames: moving uses only the attribute bits, size,
    // position and velocity.
    sprite.attr = row.attr;
    sprite.width = row.width;
    sprite.height = row.height;
    sprite.x = row.x;
    sprite.y = row.y;
    sprite.xv = row.xv;
    sprite.yv = row.yv;
    EXPECT_EQ(move_sprite(&sprite), 1);
    // Exact comparison works because all these values are whole numbers or halves, which a float
    // holds without rounding.
    EXPECT_EQ(sprite.x, row.expected_x);
    EXPECT_EQ(sprite.y, row.expected_y);
    EXPECT_EQ(sprite.xv, row.expected_xv);
    EXPECT_EQ(sprite.yv, row.expected_yv);
  }
}

TEST(MoveSprite, ReadsTheClipRectangleOfTheDisplay) {
  const ClipRectangle small_clip(100, 50, 199, 149);
  Sprite sprite;
  sprite.attr = SPRITE_WRAP;
  sprite.width = 10;
  sprite.height = 10;
  sprite.x = 199;
  sprite.y = 30;
  sprite.xv = 1;
  // One call wraps both axes: x becomes 200 > 199, and y, with no velocity, is already above the
  // limit of 40.
  EXPECT_EQ(move_sprite(&sprite), 1);
  EXPECT_EQ(sprite.x, 90.0f);   // clip_min_x - width
  EXPECT_EQ(sprite.y, 149.0f);  // 30 < 50 - 10
}

// ---------------------------------------------------------------------------
// sprites_collide

TEST(SpritesCollide, BoxesOverlapStrictly) {
  struct Box {
    int width, height;
    float x, y;
  };
  struct Row {
    const char* name;
    Box a, b;
    int expected;
  };
  // Game sizes: destroyer 146 x 42, plane 83 x 44, submarine 170 x 32,
  // shell 4 x 4, charge 5 x 7. The collision passes shift the submarine's
  // copy by 40 and the plane's by 10.
  const Box destroyer{146, 42, 300, 191};
  // The rows fit one rule: a half extent is size / 2 - size / 8 in whole numbers, the centre is
  // position + half extent, truncated, and boxes collide when the centre distance is below the sum
  // of the half extents on both axes. Plane 83 gives 41 - 10 = 31, destroyer 146 gives 73 - 18 =
  // 55. At x = 239 the centres are 270 and 355: 85 < 86 hits, while 238 gives 86 and misses. A
  // width of 1 gives 0, so two such sprites never satisfy 0 < 0.
  const Row rows[] = {
      {"16 x 16 at distance 11 collide", {16, 16, 0, 0}, {16, 16, 11, 0}, 1},
      {"16 x 16 at distance 12 only touch", {16, 16, 0, 0}, {16, 16, 12, 0}, 0},
      {"16 x 16 below by 11 collide", {16, 16, 0, 0}, {16, 16, 0, 11}, 1},
      {"16 x 16 below by 12 only touch", {16, 16, 0, 0}, {16, 16, 0, 12}, 0},
      {"1-pixel-wide sprites never overlap across", {1, 16, 5, 0}, {1, 16, 5, 0}, 0},
      {"1-pixel-wide sprite inside a wide box", {1, 16, 5, 0}, {16, 16, 0, 0}, 1},
      // centre trunc(6 - 6.5) = 0, not -1: distance 11.
      {"centres are truncated toward zero", {16, 16, -6.5f, 0}, {16, 16, 5, 0}, 1},
      {"plane at dx - 62 misses the destroyer", {83, 44, 238, 191}, destroyer, 0},
      {"plane at dx - 61 hits the destroyer", {83, 44, 239, 191}, destroyer, 1},
      {"plane at dx + 109 hits the destroyer", {83, 44, 409, 191}, destroyer, 1},
      {"plane at dx + 110 misses the destroyer", {83, 44, 410, 191}, destroyer, 0},
      {"plane at dy - 34 misses the destroyer", {83, 44, 300, 157}, destroyer, 0},
      {"plane at dy - 33 hits the destroyer", {83, 44, 300, 158}, destroyer, 1},
      {"plane at dy + 31 hits the destroyer", {83, 44, 300, 222}, destroyer, 1},
      {"plane at dy + 32 misses the destroyer", {83, 44, 300, 223}, destroyer, 0},
      {"charge at sx + 36 misses", {170, 32, 40, 300}, {5, 7, 36, 300}, 0},
      {"charge at sx + 37 hits", {170, 32, 40, 300}, {5, 7, 37, 300}, 1},
      {"charge at sx + 167 hits", {170, 32, 40, 300}, {5, 7, 167, 300}, 1},
      {"charge at sx + 168 misses", {170, 32, 40, 300}, {5, 7, 168, 300}, 0},
      {"charge at sy - 6 misses", {170, 32, 40, 300}, {5, 7, 100, 294}, 0},
      {"charge at sy - 5 hits", {170, 32, 40, 300}, {5, 7, 100, 295}, 1},
      {"charge at sy + 23 hits", {170, 32, 40, 300}, {5, 7, 100, 323}, 1},
      {"charge at sy + 24 misses", {170, 32, 40, 300}, {5, 7, 100, 324}, 0},
      {"shell at px + 6 misses", {83, 44, 10, 100}, {4, 4, 6, 120}, 0},
      {"shell at px + 7 hits", {83, 44, 10, 100}, {4, 4, 7, 120}, 1},
      {"shell at px + 71 hits", {83, 44, 10, 100}, {4, 4, 71, 120}, 1},
      {"shell at px + 72 misses", {83, 44, 10, 100}, {4, 4, 72, 120}, 0},
      {"shell at py - 4 misses", {83, 44, 10, 100}, {4, 4, 40, 96}, 0},
      {"shell at py + 33 hits", {83, 44, 10, 100}, {4, 4, 40, 133}, 1},
      {"shell at py + 34 misses", {83, 44, 10, 100}, {4, 4, 40, 134}, 0},
      {"far apart positions do not overflow", {16, 16, -3.0e9f, 0}, {16, 16, 3.0e9f, 0}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Default sprites are enough, since the test needs no frames, only sizes and positions.
    Sprite a, b;
    a.width = row.a.width;
    a.height = row.a.height;
    a.x = row.a.x;
    a.y = row.a.y;
    b.width = row.b.width;
    b.height = row.b.height;
    b.x = row.b.x;
    b.y = row.b.y;
    EXPECT_EQ(sprites_collide(&a, &b), row.expected);
    // The answer must not depend on the order of the arguments, so each row is tried both ways.
    EXPECT_EQ(sprites_collide(&b, &a), row.expected);
  }
}

TEST(SpritesCollide, ANullSpriteNeverCollides) {
  Sprite a;
  a.width = a.height = 16;
  EXPECT_EQ(sprites_collide(&a, nullptr), 0);
  EXPECT_EQ(sprites_collide(nullptr, &a), 0);
}

// ---------------------------------------------------------------------------
// The small setters, and null sprites

TEST(SpriteSetters, StoreTheirValues) {
  Sprite sprite;
  // Two unrelated bits are set first, so that showing and hiding are seen to change SPRITE_VISIBLE
  // alone.
  sprite.attr = SPRITE_MULTI_FRAME | SPRITE_WRAP;
  EXPECT_EQ(set_sprite_position(&sprite, 7, -3), 1);
  EXPECT_EQ(sprite.x, 7.0f);
  EXPECT_EQ(sprite.y, -3.0f);
  EXPECT_EQ(set_sprite_velocity(&sprite, -2, 5), 1);
  EXPECT_EQ(sprite.xv, -2.0f);
  EXPECT_EQ(sprite.yv, 5.0f);
  EXPECT_EQ(set_sprite_anim_speed(&sprite, 4), 1);
  EXPECT_EQ(sprite.anim_speed, 4);
  EXPECT_EQ(show_sprite(&sprite), 1);
  EXPECT_EQ(sprite.attr, SPRITE_MULTI_FRAME | SPRITE_WRAP | SPRITE_VISIBLE);
  EXPECT_EQ(hide_sprite(&sprite), 1);
  EXPECT_EQ(sprite.attr, SPRITE_MULTI_FRAME | SPRITE_WRAP);
}

TEST(SpriteOperations, EveryOperationRefusesANullSprite) {
  const LoadedBitmap bitmap = make_bitmap16(4, 4, [](int, int) { return 1; });
  SurfacePtr destination = surface_make(8, 8);
  const int frames[] = {0};
  struct Row {
    const char* name;
    std::function<int()> call;
  };
  // The calls are wrapped in functions so that they run one by one in the loop below, each with
  // its own name in the message. Some capture the bitmap, destination and frames by reference, so
  // they may be called only while these locals exist.
  const Row rows[] = {
      {"create_sprite", [] { return create_sprite(nullptr, 0, 0, 2, 2, 1, kGameAttr, 0, 16); }},
      {"load_sprite_frame", [&] { return load_sprite_frame(nullptr, &bitmap, 0, 0, 0, 0); }},
      {"load_sprite_frame8", [&] { return load_sprite_frame8(nullptr, &bitmap, 0, 0, 0, 0); }},
      {"draw_sprite", [&] { return draw_sprite(nullptr, destination.get()); }},
      {"animate_sprite", [] { return animate_sprite(nullptr); }},
      {"move_sprite", [] { return move_sprite(nullptr); }},
      {"set_sprite_position", [] { return set_sprite_position(nullptr, 1, 1); }},
      {"set_sprite_velocity", [] { return set_sprite_velocity(nullptr, 1, 1); }},
      {"set_sprite_anim_speed", [] { return set_sprite_anim_speed(nullptr, 1); }},
      {"show_sprite", [] { return show_sprite(nullptr); }},
      {"hide_sprite", [] { return hide_sprite(nullptr); }},
      {"load_sprite_sequence", [&] { return load_sprite_sequence(nullptr, 0, 1, frames); }},
      {"set_sprite_sequence", [] { return set_sprite_sequence(nullptr, 0); }},
      {"destroy_sprite", [] { return destroy_sprite(nullptr); }},
  };
  for (const Row& row : rows) EXPECT_EQ(row.call(), 0) << row.name;
  EXPECT_EQ(sprite_frame(nullptr, 0), nullptr);
  EXPECT_EQ(sprite_sequence(nullptr, 0), nullptr);
}

// ---------------------------------------------------------------------------
// Frame ownership: shared with copies, freed by the last holder

TEST(SpriteFrames, ACopyKeepsItsFramesAfterTheSpriteIsMadeAnew) {
  // Made before the baseline is taken, so the destination is not counted among the sprite's
  // surfaces.
  SurfacePtr destination = surface_make(50, 10);
  const int live_before = surface_live_count();
  // The values start at 100, so no pixel equals the key 0 and the whole frame is drawn.
  const LoadedBitmap bitmap = make_bitmap16(12, 12, [](int x, int y) { return 100 + x + y; });
  Sprite sprite;
  ASSERT_EQ(create_sprite(&sprite, 0, 0, 4, 4, 3, kGameAttr, DDSCAPS_SYSTEMMEMORY, 16), 1);
  ASSERT_EQ(load_sprite_frame(&sprite, &bitmap, 0, 0, 0, 0), 1);

  Sprite copy = sprite;  // as get_sprite hands out
  copy.x += 40;
  ASSERT_EQ(create_sprite(&sprite, 0, 0, 6, 6, 2, kGameAttr, DDSCAPS_SYSTEMMEMORY, 16), 1);
  // The three old frames live on through the copy, and the remade sprite has two new ones: 3 + 2 =
  // 5.
  EXPECT_EQ(surface_live_count(), live_before + 5);
  ASSERT_NE(sprite_frame(&copy, 0), nullptr);
  // Cell (0, 0) starts at bitmap pixel (1, 1), so frame pixel (3, 2) came from (4, 3).
  EXPECT_EQ(pixel(sprite_frame(&copy, 0), 3, 2), bitmap_pixel(bitmap, 4, 3));
  EXPECT_EQ(draw_sprite(&copy, destination.get()), 1);
  // The copy was moved to x = 40 on its own; the frame's first pixel must appear there and not at
  // the sprite's 0.
  EXPECT_EQ(pixel(destination.get(), 40, 0), bitmap_pixel(bitmap, 1, 1));

  copy = Sprite{};  // the last holder of the old frames lets go
  EXPECT_EQ(surface_live_count(), live_before + 2);
  destroy_sprite(&sprite);
  EXPECT_EQ(surface_live_count(), live_before);
}

TEST(SpriteFrames, DestroyingDropsOrReleasesAndIsHarmlessTwice) {
  struct Row {
    const char* name;
    int attr;
  };
  // Releasing the frames must not hinge on the attribute bits, so the same steps run with the
  // usual word and with none set.
  const Row rows[] = {{"the game's attribute word", kGameAttr}, {"attribute word 0", 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const int live_before = surface_live_count();
    Sprite sprite;
    ASSERT_EQ(create_sprite(&sprite, 0, 0, 4, 4, 3, row.attr, 0, 16), 1);
    const int frames[] = {2, 1};
    ASSERT_EQ(load_sprite_sequence(&sprite, 1, 2, frames), 1);
    {
      // The inner scope sets the copy's lifetime: while it exists the three surfaces stay, and at
      // the closing brace its end frees them.
      const Sprite copy = sprite;
      EXPECT_EQ(destroy_sprite(&sprite), 1);
      EXPECT_EQ(sprite_frame(&sprite, 0), nullptr);
      EXPECT_EQ(sprite_sequence(&sprite, 1), nullptr);
      // The copy still reads what it shared.
      EXPECT_NE(sprite_frame(&copy, 2), nullptr);
      EXPECT_NE(sprite_sequence(&copy, 1), nullptr);
      EXPECT_EQ(surface_live_count(), live_before + 3);
    }
    EXPECT_EQ(surface_live_count(), live_before);
    EXPECT_EQ(destroy_sprite(&sprite), 1);
    EXPECT_EQ(surface_live_count(), live_before);
    // A hidden sprite would return 1 without looking at its frames. With the bit set, the 0 below
    // can only come from the frames being gone.
    sprite.attr |= SPRITE_VISIBLE;
    SurfacePtr destination = surface_make(8, 8);
    EXPECT_EQ(draw_sprite(&sprite, destination.get()), 0);
  }
}

TEST(SpriteFrames, OutliveTheDisplayAndAreHarmlessToDestroyAfterIt) {
  // Taken before init_display, so the final count also shows that shutdown_display released the
  // display's own surfaces.
  const int live_before = surface_live_count();
  ASSERT_EQ(init_display(640, 480, 16, 1), 1);
  Sprite sprite;
  // At x = 600 the 83-pixel frame would reach column 682, so the screen edge at 639 cuts it.
  // Column 599, just left of the frame, must stay 0.
  ASSERT_EQ(create_sprite(&sprite, 600, 100, 83, 44, 3, kGameAttr, DDSCAPS_SYSTEMMEMORY, 16), 1);
  surface_fill(sprite_frame(&sprite, 0), 0x07E0, nullptr);
  // The back surface's clip list cuts the frame at the right edge of the screen.
  ASSERT_EQ(draw_sprite(&sprite, back_surface), 1);
  EXPECT_EQ(pixel(back_surface, 639, 100), 0x07E0);
  EXPECT_EQ(pixel(back_surface, 599, 100), 0);
  const Sprite copy = sprite;
  ASSERT_EQ(shutdown_display(), 1);

  EXPECT_EQ(destroy_sprite(&sprite), 1);
  EXPECT_EQ(destroy_sprite(&sprite), 1);
  ASSERT_NE(sprite_frame(&copy, 0), nullptr);
  // This is the frame's last pixel. It was cut off on the screen, and it must still be intact in
  // the frame after the display is gone.
  EXPECT_EQ(pixel(sprite_frame(&copy, 0), 82, 43), 0x07E0);
  Sprite last = copy;
  // `last` is only one of two holders, so destroying it must not free the frames under `copy`.
  EXPECT_EQ(destroy_sprite(&last), 1);
  EXPECT_EQ(surface_live_count(), live_before + 3);  // `copy` still holds them
}

TEST(SpriteFrames, MemoryStaysFlatOverAHundredThousandRemakes) {
  // The game's pattern: a sprite made anew on every spawn, shot and wreck,
  // copies taken for the collision tests, destroyed when the object goes.
  const int live_before = surface_live_count();
  const LoadedBitmap bitmap = make_bitmap16(253, 139, [](int x, int y) { return x ^ y; });
  Sprite sprite;
  int most_live = 0;
  for (int i = 0; i < 100000; ++i) {
    // Creating over a live sprite must let go of its old frames. The copy of the previous round
    // has ended by now, so nothing else keeps them.
    create_sprite(&sprite, i % 640, 100, 83, 44, 3, kGameAttr, DDSCAPS_SYSTEMMEMORY, 16);
    set_sprite_anim_speed(&sprite, 1);
    // Frames are loaded only once in a thousand rounds to keep the test short; cells (0,0), (0,1)
    // and (0,2) lie below one another in the bitmap.
    if (i % 1000 == 0) {
      for (int f = 0; f < 3; ++f) load_sprite_frame(&sprite, &bitmap, f, 0, f, 0);
    }
    Sprite copy = sprite;
    copy.x += 10;
    sprites_collide(&copy, &sprite);
    // In one round of seven the sprite goes first and the copy is the last holder; in the others
    // the copy goes first. Both orders must free the frames.
    if (i % 7 == 0) destroy_sprite(&sprite);
    // Measured while the copy is alive. The sprite and its copy share three surfaces, so a count
    // above that would mean frames of an earlier round were left behind.
    most_live = std::max(most_live, surface_live_count());
  }
  EXPECT_LE(most_live, live_before + 3);
  // The last round, 99999, is not a multiple of 7, so the sprite still holds its frames after the
  // loop and must be destroyed here.
  destroy_sprite(&sprite);
  EXPECT_EQ(surface_live_count(), live_before);
}

}  // namespace
