// Fuzzes the bitmap loader with whole files, then copies whatever the record
// holds into pixel images and sprite frames as the game's set-up does, and
// draws and scrolls the images.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/display/bitmap.h"
#include "engine/display/display.h"
#include "engine/display/pixel_image.h"
#include "engine/display/sprite.h"

namespace {

// A good 3 x 2 24-bit picture loaded before every input, so that failed loads
// are also tried on a record that holds pixels (and then holds the new,
// refused file's headers with the old pixels).
// clang-format off
const uint8_t kGoodPicture[] = {
    'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
    40, 0, 0, 0,                                     // biSize
    3, 0, 0, 0, 2, 0, 0, 0,                          // width 3, height 2
    1, 0, 24, 0,                                     // planes, bits
    0, 0, 0, 0, 24, 0, 0, 0,                         // no compression, size image 24
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // pixels per metre, colours
    1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0,              // bottom row and padding
    10, 20, 30, 40, 50, 60, 70, 80, 90, 0, 0, 0,     // top row and padding
};
// clang-format on

struct Scene {
  PixelImage background;               // the game's 640 x 480 backgrounds
  std::unique_ptr<uint8_t[]> surface;  // a locked 640 x 480 back surface
  Scene() : surface(new uint8_t[640 * 480 * 2]()) {
    init_display(640, 480, 16, 1);
    create_pixel_image(&background, 0, 0, 640, 480, 16);
  }
};

// Copies the bitmap into a small image in cell and pixel modes, draws it
// where the header's numbers put it, and scrolls it.
void use_small_image(const LoadedBitmap& bitmap, uint8_t* surface, int bpp) {
  PixelImage image;
  // Positions partly or wholly off the 640 x 480 surface.
  const int x = bitmap.info_header.biWidth % 700 - 4, y = bitmap.info_header.biHeight % 500 - 3;
  if (!create_pixel_image(&image, x, y, 8, 6, bpp)) {
    return;
  }
  auto load = bpp == 16 ? load_pixel_image : load_pixel_image8;
  auto draw = bpp == 16 ? draw_pixel_image : draw_pixel_image8;
  load(&image, &bitmap, 0, 0, 0);
  load(&image, &bitmap, 1, 0, 0);
  load(&image, &bitmap, 0, 1, 0);
  load(&image, &bitmap, 1, 1, 1);
  draw(&image, surface, 1280, 0);
  draw(&image, surface, 1281, 1);
  scroll_pixel_image(&image, bitmap.info_header.biWidth, 0);
  PixelImage copy;
  if (create_pixel_image(&copy, 0, 0, 8, 6, bpp)) {
    copy_pixel_image(&copy, 1, 1, &image, 2, 2, bitmap.info_header.biWidth % 8, 4);
    destroy_pixel_image(&copy);
  }
  destroy_pixel_image(&image);
}

// A sprite built as the game's enemies are: frames from cells (0,0), (0,1).
void use_sprite(const LoadedBitmap& bitmap) {
  Sprite sprite;
  // Attributes 0x12 and frames in system memory (0x800), as the game asks.
  if (!create_sprite(&sprite, 0, 0, 8, 6, 2, 0x12, 0x800, 16)) return;
  load_sprite_frame(&sprite, &bitmap, 0, 0, 0, 0);
  load_sprite_frame(&sprite, &bitmap, 1, 0, 1, 0);
  load_sprite_frame(&sprite, &bitmap, 1, 1, 1, 1);
  destroy_sprite(&sprite);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Scene scene;
  pixel_format = (size & 1) ? PIXEL_FORMAT_555 : PIXEL_FORMAT_565;
  LoadedBitmap bitmap;
  load_bitmap_memory(&bitmap, kGoodPicture, sizeof kGoodPicture);
  load_bitmap_memory(&bitmap, data, size);
  load_pixel_image(&scene.background, &bitmap, 0, 0, 1);
  draw_pixel_image(&scene.background, scene.surface.get(), 1280, 1);
  use_small_image(bitmap, scene.surface.get(), 16);
  use_small_image(bitmap, scene.surface.get(), 8);
  use_sprite(bitmap);
  unload_bitmap_file(&bitmap);
  return 0;
}
