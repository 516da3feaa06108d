// The generated files go through the game's own loaders: every picture loads
// into a LoadedBitmap with the colour key where the template is black, and
// every sound loads into a slot at the game's rate.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "engine/display/bitmap.h"
#include "engine/display/display.h"
#include "engine/sound/mixer.h"
#include "engine/sound/sound.h"
#include "game/data_files.h"

namespace {

struct PictureSize {
  data_files::Picture picture;
  int width, height;
};

// Every picture of the game's table, with its size on file.
const PictureSize PICTURES[] = {
    {data_files::sky1, 640, 480},       {data_files::water1, 640, 480},
    {data_files::water2, 640, 480},     {data_files::water3, 640, 480},
    {data_files::water4, 640, 480},     {data_files::gameover_picture, 640, 480},
    {data_files::boat1, 148, 130},      {data_files::boat2, 148, 130},
    {data_files::boat3, 148, 130},      {data_files::bullet2, 6, 6},
    {data_files::charge1, 7, 9},        {data_files::submarine1, 172, 34},
    {data_files::submarine2, 172, 100}, {data_files::plane1, 85, 46},
    {data_files::plane2, 85, 136},      {data_files::plane3, 85, 136},
    {data_files::icon, 64, 64},
};
static_assert(std::size(PICTURES) == data_files::picture_count);

std::string asset(data_files::Picture picture) {
  return std::string(TM_BUILD_DIR) + "/" + data_files::path(picture);
}

TEST(EngineLoad, EveryPictureLoadsAsSixteenBitPixels) {
  pixel_format = PIXEL_FORMAT_565;
  for (const PictureSize& p : PICTURES) {
    const std::string name = asset(p.picture);
    LoadedBitmap bitmap;
    ASSERT_EQ(load_bitmap_file(&bitmap, name.c_str()), 1) << name;
    EXPECT_EQ(bitmap.info_header.biWidth, p.width) << name;
    EXPECT_EQ(bitmap.info_header.biHeight, p.height) << name;
    EXPECT_EQ(bitmap.info_header.biBitCount, 16) << name;
    ASSERT_EQ(bitmap.buffer_size, int64_t{p.width} * p.height * 2) << name;
    // The top-left corner is a grid line (or the black around a picture):
    // it must come out as the colour key. The sky and the seas are full
    // pictures.
    const bool full = p.picture == data_files::sky1 || p.picture == data_files::water1 ||
                      p.picture == data_files::water2 || p.picture == data_files::water3 ||
                      p.picture == data_files::water4;
    if (!full) {
      EXPECT_EQ(bitmap.buffer[0] | bitmap.buffer[1] << 8, 0) << name;
    }
    unload_bitmap_file(&bitmap);
  }
}

TEST(EngineLoad, SpriteCellsHoldVisiblePixels) {
  pixel_format = PIXEL_FORMAT_565;
  LoadedBitmap bitmap;
  ASSERT_EQ(load_bitmap_file(&bitmap, asset(data_files::bullet2).c_str()), 1);
  // The tracer's core, frame pixel (1, 1), is file pixel (2, 2).
  const int at = (2 * 6 + 2) * 2;
  EXPECT_NE(bitmap.buffer[at] | bitmap.buffer[at + 1] << 8, 0);
  unload_bitmap_file(&bitmap);
}

TEST(EngineLoad, EverySoundLoadsIntoASlot) {
  use_sound_output_rate(SOUND_FILE_RATE);  // no audio device in a test
  init_sound();
  for (const data_files::DataFile& file : data_files::kSounds) {
    const std::string path = std::string(TM_BUILD_DIR) + "/" + file.path;
    const int id = load_wav(path.c_str(), 224);
    ASSERT_GE(id, 0) << path;
    EXPECT_EQ(sound_slots[id].rate, 11025) << path;
    EXPECT_GT(sound_slots[id].size, 11025 / 4) << path;
  }
  shutdown_sound();
  use_sound_output_rate(0);
}

}  // namespace
