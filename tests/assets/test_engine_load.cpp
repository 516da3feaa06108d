// The generated files go through the game's own loaders: every picture loads
// into a LoadedBitmap with the colour key where the template is black, and
// every sound loads into a slot at the game's rate.
#include <gtest/gtest.h>

#include <string>

#include "engine/display/bitmap.h"
#include "engine/display/display.h"
#include "engine/sound/mixer.h"
#include "engine/sound/sound.h"

namespace {

std::string asset(const char* folder, const char* name) {
  return std::string(TM_BUILD_DIR) + "/" + folder + "/" + name;
}

struct PictureSize {
  const char* name;
  int width, height;
};

const PictureSize PICTURES[] = {
    {"sky1.bmp", 640, 480},       {"water1.bmp", 640, 480}, {"water2.bmp", 640, 480},
    {"water3.bmp", 640, 480},     {"water4.bmp", 640, 480}, {"gameover.bmp", 640, 480},
    {"boat1.bmp", 148, 130},      {"boat2.bmp", 148, 130},  {"boat3.bmp", 148, 130},
    {"bullet2.bmp", 6, 6},        {"charge1.bmp", 7, 9},    {"submarine1.bmp", 172, 34},
    {"submarine2.bmp", 172, 100}, {"plane1.bmp", 85, 46},   {"plane2.bmp", 85, 136},
    {"plane3.bmp", 85, 136},      {"icon.bmp", 64, 64},
};

TEST(EngineLoad, EveryPictureLoadsAsSixteenBitPixels) {
  pixel_format = PIXEL_FORMAT_565;
  for (const PictureSize& p : PICTURES) {
    LoadedBitmap bitmap;
    ASSERT_EQ(load_bitmap_file(&bitmap, asset("graphics", p.name).c_str()), 1) << p.name;
    EXPECT_EQ(bitmap.info_header.biWidth, p.width) << p.name;
    EXPECT_EQ(bitmap.info_header.biHeight, p.height) << p.name;
    EXPECT_EQ(bitmap.info_header.biBitCount, 16) << p.name;
    ASSERT_EQ(bitmap.buffer_size, int64_t{p.width} * p.height * 2) << p.name;
    // The top-left corner is a grid line (or the black around a picture):
    // it must come out as the colour key.
    if (std::string(p.name) != "sky1.bmp" && std::string(p.name).rfind("water", 0) != 0) {
      EXPECT_EQ(bitmap.buffer[0] | bitmap.buffer[1] << 8, 0) << p.name;
    }
    unload_bitmap_file(&bitmap);
  }
}

TEST(EngineLoad, SpriteCellsHoldVisiblePixels) {
  pixel_format = PIXEL_FORMAT_565;
  LoadedBitmap bitmap;
  ASSERT_EQ(load_bitmap_file(&bitmap, asset("graphics", "bullet2.bmp").c_str()), 1);
  // The tracer's core, frame pixel (1, 1), is file pixel (2, 2).
  const int at = (2 * 6 + 2) * 2;
  EXPECT_NE(bitmap.buffer[at] | bitmap.buffer[at + 1] << 8, 0);
  unload_bitmap_file(&bitmap);
}

const char* const SOUND_FILES[] = {"sp066.wav",    "lvl1.wav",     "lvl2.wav",       "lvl3.wav",
                                   "lvl4.wav",     "lvl5.wav",     "EXP1.WAV",       "HWEAPON1.WAV",
                                   "sonar.wav",    "siren.wav",    "engines.wav",    "EXP2.WAV",
                                   "GAMEOVER.WAV", "misscom1.wav", "take_cover.wav", "wind.wav"};

TEST(EngineLoad, EverySoundLoadsIntoASlot) {
  use_sound_output_rate(SOUND_FILE_RATE);  // no audio device in a test
  init_sound();
  for (const char* name : SOUND_FILES) {
    const int id = load_wav(asset("sounds", name).c_str(), 224);
    ASSERT_GE(id, 0) << name;
    EXPECT_EQ(sound_slots[id].rate, 11025) << name;
    EXPECT_GT(sound_slots[id].size, 11025 / 4) << name;
  }
  shutdown_sound();
  use_sound_output_rate(0);
}

}  // namespace
