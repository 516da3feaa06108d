// Pixel images: creation and destruction, loads from bitmaps (cell and pixel
// positions), opaque and transparent draws cut to the back surface, the
// sideways scroll with wrap-around, copies between images, and the two ways
// of drawing a transparent row.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/display/pixel_image.h"
#include "engine/display/pixel_rows.h"

namespace {

// Value of bitmap pixel (x, y) in the test bitmaps: distinct for every pixel
// of a picture up to 1000 pixels wide.
uint16_t source_value(int x, int y) {
  // The + 1 keeps pixel (0, 0) from being 0, the value that transparent draws skip and that new
  // images are filled with. Pixel (16, 7) gives 7017. The cast wraps above 65535, so tall pictures
  // repeat values; the largest used here, 300 x 60, ends at 59300.
  return static_cast<uint16_t>(y * 1000 + x + 1);
}

// A loaded bitmap made in memory: width x height pixels of bits 8 or 16.
LoadedBitmap make_bitmap(int width, int height, int bits) {
  LoadedBitmap bitmap;
  bitmap.file_header.bfType = 0x4D42;
  bitmap.info_header.biWidth = width;
  bitmap.info_header.biHeight = height;
  bitmap.info_header.biBitCount = static_cast<uint16_t>(bits);
  const int bytes = bits / 8;
  // The product is taken in 64 bits. Rows are packed with no padding and row 0 comes first, so the
  // index below is simply y * width + x.
  bitmap.buffer_size = int64_t{width} * height * bytes;
  bitmap.buffer.reset(new uint8_t[bitmap.buffer_size]);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint16_t v = source_value(x, y);
      // An 8-bit bitmap keeps just the low byte of the value: pixel (5, 4) is 4006, stored as 166.
      // Those values repeat within a picture, so 8-bit tests compare with the same cast.
      uint8_t* p = bitmap.buffer.get() + (static_cast<size_t>(y) * width + x) * bytes;
      if (bytes == 2) {
        std::memcpy(p, &v, 2);
      } else {
        *p = static_cast<uint8_t>(v);
      }
    }
  }
  return bitmap;
}

// Copies the two bytes instead of casting the pointer, so the offset need not be aligned and no
// aliasing rule is broken. The offset counts bytes, not pixels.
uint16_t get16(const uint8_t* buffer, size_t byte_offset) {
  uint16_t v;
  std::memcpy(&v, buffer + byte_offset, 2);
  return v;
}

void set16(uint8_t* buffer, size_t byte_offset, uint16_t v) {
  std::memcpy(buffer + byte_offset, &v, 2);
}

// Holds for 16-bit images alone: the factor 2 is the pixel size, and rows are taken as packed at
// exactly width pixels. There is no bounds check, so x and y must lie inside the image.
uint16_t image_pixel(const PixelImage& image, int x, int y) {
  return get16(image.buffer, (static_cast<size_t>(y) * image.width + x) * 2);
}

// An image of width x height 16-bit pixels holding the given values, row by
// row, marked loaded.
struct OwnedImage {
  // Owned by this struct: the constructor creates the buffer and the destructor frees it, so tests
  // using it need no destroy call even when an ASSERT leaves early.
  PixelImage image;
  OwnedImage(int width, int height, const std::vector<uint16_t>& values, int x = 0, int y = 0) {
    create_pixel_image(&image, x, y, width, height, 16);
    // The copy is capped at the smaller of the two sizes. A short value list leaves the rest of
    // the image at the zeros that create put there, and a long one cannot run past the buffer.
    std::memcpy(image.buffer, values.data(), std::min<size_t>(values.size() * 2, image.byte_count));
    // Has to follow the create call, which resets attr to 0. Without the flag draw_pixel_image
    // returns 0 and draws nothing.
    image.attr |= IMAGE_LOADED;
  }
  ~OwnedImage() { destroy_pixel_image(&image); }
};

// Sets the display size that draws are cut to, and puts it back afterwards.
class ScreenSize : public testing::Test {
 protected:
  // Changes the globals that the draw functions read; a test calls it before its first draw.
  void use_screen(int width, int height) {
    screen_width = width;
    screen_height = height;
  }
  void TearDown() override {
    screen_width = saved_width_;
    screen_height = saved_height_;
  }

 private:
  // These initialisers run when the fixture object is built, before the test body can call
  // use_screen, so they hold the sizes from before the test. GoogleTest builds a new fixture for
  // each test.
  int saved_width_ = screen_width;
  int saved_height_ = screen_height;
};

TEST(PixelImageCreate, FullScreenImageIsZeroFilled) {
  PixelImage image;
  ASSERT_EQ(create_pixel_image(&image, 3, 4, 640, 480, 16), 1);
  // 640 * 480 pixels of 2 bytes each.
  EXPECT_EQ(image.byte_count, 614400);
  EXPECT_EQ(image.state, 1);
  EXPECT_EQ(image.attr, 0);
  EXPECT_EQ(image.x, 3);
  EXPECT_EQ(image.y, 4);
  EXPECT_EQ(image.width, 640);
  EXPECT_EQ(image.height, 480);
  EXPECT_EQ(image.bpp, 16);
  ASSERT_NE(image.buffer, nullptr);
  const std::vector<uint8_t> zeros(614400, 0);
  EXPECT_EQ(std::memcmp(image.buffer, zeros.data(), zeros.size()), 0);
  destroy_pixel_image(&image);
}

TEST(PixelImageCreate, CreatingAgainReplacesTheHeldBuffer) {
  // The first buffer is freed (a leak checker catches it if not) and the new
  // image is all zeros and not loaded.
  PixelImage image;
  ASSERT_EQ(create_pixel_image(&image, 0, 0, 4, 4, 16), 1);
  // Dirties the old buffer so that a create which kept it, or got the same memory back without
  // clearing it, would show 0xFF in the 8 bytes checked below.
  std::memset(image.buffer, 0xFF, image.byte_count);
  image.attr = IMAGE_LOADED;
  ASSERT_EQ(create_pixel_image(&image, 1, 1, 2, 2, 16), 1);
  EXPECT_EQ(image.byte_count, 8);
  EXPECT_EQ(image.attr, 0);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(image.buffer[i], 0) << i;
  destroy_pixel_image(&image);
}

TEST(PixelImageCreate, EmptyOrOversizedImagesAreRefused) {
  struct Case {
    const char* name;
    int width, height, bpp;
  };
  // The refused sizes include two that arithmetic could hide: 4 bits divided by 8 gives 0 bytes
  // per pixel, and 65536 * 65536 * 2 is 2^33, which becomes 0 if it is worked out in 32 bits.
  const Case cases[] = {
      {"zero_width", 0, 4, 16},
      {"negative_height", 4, -1, 16},
      {"bpp_below_a_byte", 4, 4, 4},
      {"over_2gb", 65536, 65536, 16},
  };
  for (const Case& c : cases) {
    // A new image for each case, so the null buffer and state 0 show that a refused create leaves
    // nothing behind to destroy.
    PixelImage image;
    EXPECT_EQ(create_pixel_image(&image, 0, 0, c.width, c.height, c.bpp), 0) << c.name;
    EXPECT_EQ(image.buffer, nullptr) << c.name;
    EXPECT_EQ(image.state, 0) << c.name;
  }
  EXPECT_EQ(create_pixel_image(nullptr, 0, 0, 1, 1, 16), 0);
}

TEST(PixelImageDestroy, SecondDestroyFindsNothing) {
  PixelImage image;
  ASSERT_EQ(create_pixel_image(&image, 5, 6, 8, 8, 16), 1);
  // Destroy returns 1 when it had an image to free and clears the fields as well as the buffer.
  // That cleared state is what makes the second call return 0 instead of freeing twice.
  EXPECT_EQ(destroy_pixel_image(&image), 1);
  EXPECT_EQ(image.buffer, nullptr);
  EXPECT_EQ(image.state, 0);
  EXPECT_EQ(image.width, 0);
  EXPECT_EQ(image.x, 0);
  EXPECT_EQ(image.byte_count, 0);
  EXPECT_EQ(destroy_pixel_image(&image), 0);
  EXPECT_EQ(destroy_pixel_image(nullptr), 0);
}

TEST(PixelImageLoad, CellModeUsesTheTemplateGrid) {
  const LoadedBitmap bitmap = make_bitmap(300, 60, 16);
  PixelImage image;
  ASSERT_EQ(create_pixel_image(&image, 0, 0, 100, 50, 16), 1);
  // Mode 0 reads the position as a cell number. Cells are one pixel apart with a one-pixel border,
  // so a cell starts at cx * (width + 1) + 1: here 1 * 101 + 1 = 102 across and 0 * 51 + 1 = 1
  // down. The four corners checked below pin both the start and the size.
  ASSERT_EQ(load_pixel_image(&image, &bitmap, 1, 0, 0), 1);
  EXPECT_TRUE(image.attr & IMAGE_LOADED);
  EXPECT_EQ(image_pixel(image, 0, 0), source_value(102, 1));
  EXPECT_EQ(image_pixel(image, 99, 0), source_value(201, 1));
  EXPECT_EQ(image_pixel(image, 0, 49), source_value(102, 50));
  EXPECT_EQ(image_pixel(image, 99, 49), source_value(201, 50));
  destroy_pixel_image(&image);
}

TEST(PixelImageLoad, PixelModeTakesThePositionAsGiven) {
  const LoadedBitmap bitmap = make_bitmap(20, 10, 16);
  PixelImage image;
  ASSERT_EQ(create_pixel_image(&image, 0, 0, 4, 3, 16), 1);
  // Mode 1 takes pixels. The rectangle ends exactly on the bitmap's edges, 16 + 4 = 20 and 7 + 3 =
  // 10, so a bounds check that is one too strict would fail here.
  ASSERT_EQ(load_pixel_image(&image, &bitmap, 16, 7, 1), 1);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(image_pixel(image, x, y), source_value(16 + x, 7 + y));
  }
  destroy_pixel_image(&image);
}

TEST(PixelImageLoad, EightBitTwinCopiesBytes) {
  const LoadedBitmap bitmap = make_bitmap(20, 10, 8);
  PixelImage image;
  ASSERT_EQ(create_pixel_image(&image, 0, 0, 3, 2, 8), 1);
  ASSERT_EQ(load_pixel_image8(&image, &bitmap, 1, 1, 0), 1);  // cell (1,1): pixel (5, 4)
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      // Rows of the 8-bit image are 3 bytes apart, its width, with no padding to a wider boundary.
      EXPECT_EQ(image.buffer[y * 3 + x], static_cast<uint8_t>(source_value(5 + x, 4 + y)));
    }
  }
  destroy_pixel_image(&image);
}

TEST(PixelImageLoad, RectanglesOutsideTheBitmapAreRefused) {
  const LoadedBitmap bitmap16 = make_bitmap(20, 10, 16);
  const LoadedBitmap bitmap8 = make_bitmap(20, 10, 8);
  const LoadedBitmap empty;
  struct Case {
    const char* name;
    const LoadedBitmap* bitmap;
    int cx, cy, mode;
  };
  // The image is 8 x 4 pixels.
  const Case cases[] = {
      {"one_column_past_the_right", &bitmap16, 13, 0, 1},
      {"one_row_past_the_bottom", &bitmap16, 0, 7, 1},
      {"negative_position", &bitmap16, -1, 0, 1},
      {"cell_past_the_right", &bitmap16, 2, 0, 0},   // starts at pixel 19
      {"cell_past_the_bottom", &bitmap16, 0, 2, 0},  // starts at row 11
      {"huge_cell", &bitmap16, INT32_MAX, INT32_MAX, 0},
      {"eight_bit_bitmap", &bitmap8, 0, 0, 1},
      {"empty_bitmap", &empty, 0, 0, 1},
      {"no_bitmap", nullptr, 0, 0, 1},
  };
  for (const Case& c : cases) {
    PixelImage image;
    ASSERT_EQ(create_pixel_image(&image, 0, 0, 8, 4, 16), 1);
    EXPECT_EQ(load_pixel_image(&image, c.bitmap, c.cx, c.cy, c.mode), 0) << c.name;
    // A refused load must not mark the image loaded, or a later draw would accept it.
    EXPECT_FALSE(image.attr & IMAGE_LOADED) << c.name;
    // ASSERT stops at the first changed byte instead of reporting up to 64 of them. All zeros
    // means the refusal came before any row was copied.
    for (int i = 0; i < image.byte_count; ++i) ASSERT_EQ(image.buffer[i], 0) << c.name;
    destroy_pixel_image(&image);
  }
  // The largest rectangle that fits is taken.
  PixelImage image;
  ASSERT_EQ(create_pixel_image(&image, 0, 0, 8, 4, 16), 1);
  // 12 + 8 = 20 and 6 + 4 = 10, so the image's last pixel (7, 3) comes from the bitmap's last
  // pixel (19, 9).
  EXPECT_EQ(load_pixel_image(&image, &bitmap16, 12, 6, 1), 1);
  EXPECT_EQ(image_pixel(image, 7, 3), source_value(19, 9));
  destroy_pixel_image(&image);
  // An 8-bit image is too small for the 16-bit load's rows.
  ASSERT_EQ(create_pixel_image(&image, 0, 0, 8, 4, 8), 1);
  // The image holds 8 * 4 = 32 bytes while 16-bit rows would need 64. The next line is the
  // opposite mismatch: the 8-bit load refuses a 16-bit bitmap even though the image's own depth
  // suits it.
  EXPECT_EQ(load_pixel_image(&image, &bitmap16, 0, 0, 1), 0);
  EXPECT_EQ(load_pixel_image8(&image, &bitmap16, 0, 0, 1), 0);
  destroy_pixel_image(&image);
}

using PixelImageDraw = ScreenSize;

TEST_F(PixelImageDraw, OpaqueDrawPutsTheImageAtItsPosition) {
  use_screen(8, 6);
  const int pitch = 20;  // wider than the 16 bytes of a row
  OwnedImage source(3, 2, {1, 2, 3, 4, 5, 6}, 2, 3);
  std::vector<uint8_t> dest(pitch * 6, 0xAA);
  ASSERT_EQ(draw_pixel_image(&source.image, dest.data(), pitch, 0), 1);
  for (int y = 0; y < 6; ++y) {
    // Runs over all 10 pixels of the pitch, not just the 8 on the screen, so the padding at the
    // end of each row is checked as well.
    for (int x = 0; x < pitch / 2; ++x) {
      const bool inside = x >= 2 && x < 5 && y >= 3 && y < 5;
      // Rebuilds the source value from the position: destination pixel (4, 4) is source pixel (2,
      // 1), so 1 * 3 + 2 + 1 = 6.
      const uint16_t expected = inside ? static_cast<uint16_t>((y - 3) * 3 + (x - 2) + 1) : 0xAAAA;
      EXPECT_EQ(get16(dest.data(), y * pitch + x * 2), expected) << x << "," << y;
    }
  }
}

TEST_F(PixelImageDraw, TransparentDrawKeepsTheDestinationUnderBlack) {
  use_screen(640, 480);
  // Left half 0, right half non-zero, in every row.
  const int width = 64, height = 8;
  std::vector<uint16_t> values(width * height);
  for (int y = 0; y < height; ++y) {
    // The right half starts at 0x1234 + 32 and never reaches 0, so no pixel there counts as
    // transparent.
    for (int x = 0; x < width; ++x) values[y * width + x] = x < width / 2 ? 0 : 0x1234 + x;
  }
  OwnedImage source(width, height, values);
  const int pitch = 1280;
  std::vector<uint8_t> dest(pitch * height);
  // Every destination pixel holds its own byte offset, up to 10238, so a pixel kept from the wrong
  // place would differ from the copy in before.
  for (size_t i = 0; i < dest.size(); i += 2) set16(dest.data(), i, static_cast<uint16_t>(i));
  const std::vector<uint8_t> before = dest;
  ASSERT_EQ(draw_pixel_image(&source.image, dest.data(), pitch, 1), 1);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const size_t at = y * pitch + x * 2;
      const uint16_t expected = x < width / 2 ? get16(before.data(), at) : values[y * width + x];
      EXPECT_EQ(get16(dest.data(), at), expected) << x << "," << y;
    }
  }
}

TEST_F(PixelImageDraw, OddPitchStepsTheEvenByteCountBelowIt) {
  use_screen(640, 3);
  OwnedImage source(2, 3, {1, 2, 3, 4, 5, 6});
  std::vector<uint8_t> dest(1281 * 3, 0);
  // The 16-bit draw steps whole pixels: 1281 / 2 is 640, which is 1280 bytes. Comparing the whole
  // buffer afterwards also catches stray writes between rows.
  ASSERT_EQ(draw_pixel_image(&source.image, dest.data(), 1281, 0), 1);
  // Rows start at 0, 1280 and 2560 (a full-pitch step would give 1281, 2562);
  // every other byte stays 0.
  std::vector<uint8_t> expected(1281 * 3, 0);
  for (int y = 0; y < 3; ++y) {
    set16(expected.data(), y * 1280, static_cast<uint16_t>(y * 2 + 1));
    set16(expected.data(), y * 1280 + 2, static_cast<uint16_t>(y * 2 + 2));
  }
  EXPECT_EQ(dest, expected);
}

// Draws that reach past the back surface are cut to it: the visible pixels
// are drawn as an uncut draw would, nothing beyond the surface is written.
TEST_F(PixelImageDraw, DrawsAreCutToTheBackSurface) {
  const int screen_w = 8, screen_h = 6, pitch = 16;
  use_screen(screen_w, screen_h);
  struct Case {
    const char* name;
    int x, y;
  };
  // Position of a 4 x 3 image on an 8 x 6 surface. At x = -2 its columns 2 and 3 land on columns 0
  // and 1; at x = 6 its columns 0 and 1 are visible. At (-5, -5) and in the cases after it nothing
  // is visible. The INT32 limits would overflow if the far edge, x + 4, or the part cut off, -x,
  // were worked out in 32 bits.
  const Case cases[] = {
      {"inside", 2, 1},
      {"past_the_left", -2, 1},
      {"past_the_top", 1, -2},
      {"past_the_right", 6, 1},
      {"past_the_bottom", 1, 4},
      {"past_every_edge", -5, -5},
      {"far_off_left", -100, 0},
      {"far_off_right", 8, 0},
      {"far_off_bottom", 0, 6},
      {"int_min", INT32_MIN, INT32_MIN},
      {"int_max", INT32_MAX, INT32_MAX},
  };
  const int w = 4, h = 3;
  std::vector<uint16_t> values(w * h);
  // Values 0, 5 and 10 are black, which puts them at (0, 0), (1, 1) and (2, 2): each row has its
  // gap in a different column, so a cut that starts a row at the wrong source pixel shows.
  for (int i = 0; i < w * h; ++i) values[i] = static_cast<uint16_t>(i % 5 == 0 ? 0 : 100 + i);
  for (const int transparent : {0, 1}) {
    for (const Case& c : cases) {
      // Built again for each case because the draw takes its position from the image itself.
      OwnedImage source(w, h, values, c.x, c.y);
      // The surface, with guard bytes after it that must stay untouched.
      std::vector<uint8_t> dest(pitch * screen_h + 64, 0x77);
      // A draw that is cut away completely still returns 1; 0 is kept for images and arguments
      // that are refused.
      ASSERT_EQ(draw_pixel_image(&source.image, dest.data(), pitch, transparent), 1) << c.name;
      for (int y = 0; y < screen_h; ++y) {
        for (int x = 0; x < screen_w; ++x) {
          // 64-bit on purpose: 0 - INT32_MIN does not fit in an int.
          const int64_t ix = int64_t{x} - c.x, iy = int64_t{y} - c.y;
          uint16_t expected = 0x7777;
          if (ix >= 0 && ix < w && iy >= 0 && iy < h) {
            const uint16_t v = values[iy * w + ix];
            if (v != 0 || !transparent) expected = v;
          }
          EXPECT_EQ(get16(dest.data(), y * pitch + x * 2), expected)
              << c.name << " transparent " << transparent << " at " << x << "," << y;
        }
      }
      for (size_t i = pitch * screen_h; i < dest.size(); ++i) {
        ASSERT_EQ(dest[i], 0x77) << c.name << " wrote past the surface";
      }
    }
  }
}

TEST_F(PixelImageDraw, PitchNarrowerThanTheScreenCutsTheColumns) {
  use_screen(640, 2);
  OwnedImage source(4, 2, {1, 2, 3, 4, 5, 6, 7, 8});
  std::vector<uint8_t> dest(2 * 6 + 16, 0);  // rows of 3 pixels, guard after
  // The pitch limits the columns even though the screen is 640 wide: 6 bytes hold 3 pixels, so
  // values 4 and 8 are dropped. An uncut 8 would land in the guard at byte 12; an uncut 4 would
  // land on row 1's first pixel, where the 5 belongs.
  ASSERT_EQ(draw_pixel_image(&source.image, dest.data(), 6, 0), 1);
  const std::vector<uint16_t> expected = {1, 2, 3, 5, 6, 7};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(get16(dest.data(), i * 2), expected[i]) << i;
  for (size_t i = 12; i < dest.size(); ++i) EXPECT_EQ(dest[i], 0) << i;
}

TEST_F(PixelImageDraw, UnloadedOrBrokenImagesAreNotDrawn) {
  use_screen(8, 2);
  std::vector<uint8_t> dest(32, 0x55);
  PixelImage image;
  ASSERT_EQ(create_pixel_image(&image, 0, 0, 2, 2, 16), 1);
  EXPECT_EQ(draw_pixel_image(&image, dest.data(), 16, 0), 0);  // never loaded
  // Marked loaded by hand, so that the refusals below come from the argument or size under test
  // and not from the missing flag.
  image.attr |= IMAGE_LOADED;
  EXPECT_EQ(draw_pixel_image(&image, nullptr, 16, 0), 0);
  EXPECT_EQ(draw_pixel_image(&image, dest.data(), 0, 0), 0);
  // 100 * 2 pixels of 2 bytes would need 400 bytes, and the buffer has 8. The draw compares the
  // claimed size with what is held before it reads.
  image.width = 100;  // claims more pixels than the buffer holds
  EXPECT_EQ(draw_pixel_image(&image, dest.data(), 16, 0), 0);
  // Puts the real width back, so destroy gets the image as create made it.
  image.width = 2;
  destroy_pixel_image(&image);
  EXPECT_EQ(draw_pixel_image(nullptr, dest.data(), 16, 0), 0);
  for (uint8_t b : dest) EXPECT_EQ(b, 0x55);
}

TEST_F(PixelImageDraw, EightBitTwinStepsTheFullPitch) {
  use_screen(8, 4);
  PixelImage image;
  ASSERT_EQ(create_pixel_image(&image, 1, 1, 3, 2, 8), 1);
  const uint8_t values[6] = {1, 0, 3, 4, 5, 0};
  std::memcpy(image.buffer, values, 6);
  image.attr |= IMAGE_LOADED;
  // The image's first pixel belongs at byte 1 * 9 + 1 = 10. Stepping 8 bytes a row, as rounding
  // would, puts it at byte 9 and fails the check.
  const int pitch = 9;  // odd: the 8-bit draw does not round it
  for (const int transparent : {0, 1}) {
    std::vector<uint8_t> dest(pitch * 4, 0xCC);
    ASSERT_EQ(draw_pixel_image8(&image, dest.data(), pitch, transparent), 1);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < pitch; ++x) {
        uint8_t expected = 0xCC;
        if (x >= 1 && x < 4 && y >= 1 && y < 3) {
          const uint8_t v = values[(y - 1) * 3 + (x - 1)];
          if (v != 0 || !transparent) expected = v;
        }
        EXPECT_EQ(dest[y * pitch + x], expected) << x << "," << y << " transparent " << transparent;
      }
    }
  }
  destroy_pixel_image(&image);
}

struct ScrollCase {
  const char* name;
  int dx;
  // The first row after the scroll; the second row is expected to be the same plus 10.
  std::vector<uint16_t> expected;
};

class PixelImageScroll : public testing::TestWithParam<ScrollCase> {};

TEST_P(PixelImageScroll, RowsRotateWithWrapAround) {
  const ScrollCase& c = GetParam();
  // Two rows, so that each row is rotated on its own.
  OwnedImage image(4, 2, {1, 2, 3, 4, 11, 12, 13, 14});
  // A positive dx moves pixels to the right, and those pushed off the end come back on the left of
  // the same row. Rotating both rows as one run of 8 would bring a 14 into row 0.
  ASSERT_EQ(scroll_pixel_image(&image.image, c.dx, 0), 1);
  for (int row = 0; row < 2; ++row) {
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(image_pixel(image.image, x, row), c.expected[x] + row * 10) << x << "," << row;
    }
  }
}

// Shifts are taken modulo the width of 4: 5 to the right is 1, and 7 to the left is 3 to the left,
// the same as 1 to the right. The lambda turns each name into part of the test name, so names must
// be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Shifts, PixelImageScroll,
    testing::Values(ScrollCase{"right_1", 1, {4, 1, 2, 3}}, ScrollCase{"left_1", -1, {2, 3, 4, 1}},
                    ScrollCase{"right_5_wraps_to_1", 5, {4, 1, 2, 3}},
                    ScrollCase{"left_4_whole_width", -4, {1, 2, 3, 4}},
                    ScrollCase{"right_3", 3, {2, 3, 4, 1}}, ScrollCase{"left_2", -2, {3, 4, 1, 2}},
                    ScrollCase{"left_7", -7, {4, 1, 2, 3}}),
    [](const testing::TestParamInfo<ScrollCase>& info) { return std::string(info.param.name); });

TEST(PixelImageScrollRules, VerticalScrollIsAcceptedAndNotApplied) {
  OwnedImage image(4, 1, {1, 2, 3, 4});
  EXPECT_EQ(scroll_pixel_image(&image.image, 0, 0), 0);
  // Returns 1 although no pixel moves, as the loop below confirms. With both distances 0 the call
  // returns 0 instead.
  EXPECT_EQ(scroll_pixel_image(&image.image, 0, 3), 1);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(image_pixel(image.image, x, 0), x + 1);
  EXPECT_EQ(scroll_pixel_image(nullptr, 1, 0), 0);
  PixelImage empty;  // width 0, no buffer
  EXPECT_EQ(scroll_pixel_image(&empty, 1, 0), 0);
}

TEST(PixelImageScrollRules, EveryDepthScrollsWholePixels) {
  PixelImage image;
  ASSERT_EQ(create_pixel_image(&image, 0, 0, 3, 1, 32), 1);
  // Every byte differs, so a rotation by two bytes instead of a whole 4-byte pixel could not pass.
  const uint32_t values[3] = {0x01020304, 0x05060708, 0x090A0B0C};
  std::memcpy(image.buffer, values, 12);
  // The image was never marked loaded: unlike a draw, a scroll does not ask for that flag.
  ASSERT_EQ(scroll_pixel_image(&image, 1, 0), 1);
  uint32_t after[3];
  std::memcpy(after, image.buffer, 12);
  EXPECT_EQ(after[0], values[2]);
  EXPECT_EQ(after[1], values[0]);
  EXPECT_EQ(after[2], values[1]);
  destroy_pixel_image(&image);
}

TEST(PixelImageCopy, CopiesARectangleBetweenImages) {
  OwnedImage source(4, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  OwnedImage dest(5, 4, std::vector<uint16_t>(20, 0));
  // Arguments go destination first, then source, then size. The 2 x 2 block from (1, 1) ends
  // exactly in the destination's last column and row, the largest fit at that position.
  ASSERT_EQ(copy_pixel_image(&dest.image, 3, 2, &source.image, 1, 1, 2, 2), 1);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 5; ++x) {
      uint16_t expected = 0;
      // Destination (3, 2) should hold source (1, 1), 1 * 4 + 1 + 1 = 6, and (4, 3) should hold
      // source (2, 2), which is 11.
      if (x >= 3 && y >= 2) expected = static_cast<uint16_t>((y - 1) * 4 + (x - 2) + 1);
      EXPECT_EQ(image_pixel(dest.image, x, y), expected) << x << "," << y;
    }
  }
}

TEST(PixelImageCopy, RectanglesOutsideEitherImageAreRefused) {
  // Filled with 9 so that a single pixel copied by mistake shows against the zeros of either
  // destination.
  OwnedImage source(4, 3, std::vector<uint16_t>(12, 9));
  OwnedImage dest(5, 4, std::vector<uint16_t>(20, 0));
  PixelImage eight_bit;
  ASSERT_EQ(create_pixel_image(&eight_bit, 0, 0, 5, 4, 8), 1);
  struct Case {
    const char* name;
    PixelImage* to;
    int to_x, to_y, from_x, from_y, w, h;
  };
  // The four edge cases each go over by one: 3 + 2 against a width of 4, 2 + 2 against a height of
  // 3, then 4 + 2 against 5 and 3 + 2 against 4. A rectangle that does not fit is refused whole,
  // not cut as a draw would be.
  const Case cases[] = {
      {"past_the_source_right", &dest.image, 0, 0, 3, 0, 2, 1},
      {"past_the_source_bottom", &dest.image, 0, 0, 0, 2, 1, 2},
      {"past_the_destination_right", &dest.image, 4, 0, 0, 0, 2, 1},
      {"past_the_destination_bottom", &dest.image, 0, 3, 0, 0, 1, 2},
      {"negative_source", &dest.image, 0, 0, -1, 0, 1, 1},
      {"negative_destination", &dest.image, 0, -1, 0, 0, 1, 1},
      {"negative_size", &dest.image, 0, 0, 0, 0, -1, 1},
      {"other_depth", &eight_bit, 0, 0, 0, 0, 1, 1},
      {"no_destination", nullptr, 0, 0, 0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(copy_pixel_image(c.to, c.to_x, c.to_y, &source.image, c.from_x, c.from_y, c.w, c.h),
              0)
        << c.name;
  }
  for (int i = 0; i < 20; ++i) EXPECT_EQ(image_pixel(dest.image, i % 5, i / 5), 0) << i;
  for (int i = 0; i < 20; ++i) EXPECT_EQ(eight_bit.buffer[i], 0) << i;
  EXPECT_EQ(copy_pixel_image(&dest.image, 0, 0, nullptr, 0, 0, 1, 1), 0);
  destroy_pixel_image(&eight_bit);
}

// Both ways of drawing a transparent row leave out exactly the pixels of
// value 0, whatever the other pixels' bits (values with the lane's top bit or
// low bits alone are where a word's lanes could spill into each other), for
// rows of every length up to past two words, on a word's edge and two bytes
// past it (the back surface's rows are 16-bit aligned, not word aligned).
TEST(PixelImageRows, BothWaysLeaveOutBlackAlone) {
  const std::vector<uint16_t> values = {0x0000, 0x0001, 0x7FFF, 0x8000, 0xFFFF, 0x00FF,
                                        0xFF00, 0x0000, 0x8001, 0x0000, 0x0000, 0x1234};
  using Row = void (*)(uint8_t*, const uint8_t*, int64_t);
  // Both functions share one signature, so the same checks run on each, and neither can drift from
  // the other unnoticed.
  for (const Row row : {Row{draw_keyed_row16}, Row{draw_keyed_row16_words}}) {
    for (size_t count = 0; count <= values.size(); ++count) {
      for (size_t offset : {0, 2}) {
        // The destination has one pixel more than the row. It has to survive, which catches a
        // word-wide write that runs past the last pixel. With count 0 that pixel is the one thing
        // checked.
        std::vector<uint8_t> source(offset + 2 * count), dest(offset + 2 * count + 2);
        // Stepping by 5 through 12 values visits each once, because 5 and 12 share no factor. The
        // order starts 0, 5, 10, 3, so values from different parts of the list sit side by side in
        // a word.
        for (size_t i = 0; i < count; ++i)
          set16(source.data(), offset + 2 * i, values[(i * 5) % values.size()]);
        for (size_t i = 0; i < count + 1; ++i)
          set16(dest.data(), offset + 2 * i, static_cast<uint16_t>(0xA5A0 + i));
        row(dest.data() + offset, source.data() + offset, static_cast<int64_t>(count));
        for (size_t i = 0; i < count + 1; ++i) {
          // Value 0 covers two cases at once: a black source pixel and the extra pixel past the
          // row. In both the destination must keep what it held.
          const uint16_t drawn = i < count ? get16(source.data(), offset + 2 * i) : 0;
          const uint16_t expected = drawn ? drawn : static_cast<uint16_t>(0xA5A0 + i);
          EXPECT_EQ(get16(dest.data(), offset + 2 * i), expected)
              << (row == draw_keyed_row16 ? "select" : "words") << " count " << count << " offset "
              << offset << " pixel " << i;
        }
      }
    }
  }
}

}  // namespace
