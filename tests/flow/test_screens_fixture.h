// Fixtures for the screen tests: a working directory holding a water picture,
// a game-over picture and the sixteen sounds, all made here, and the frame a
// screen should show, composed from the picture and the expected lines.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/display/bitmap.h"
#include "engine/display/surface.h"
#include "engine/display/text.h"
#include "game/data_files.h"
#include "tests/flow/flow_util.h"

namespace screens_test {

namespace fs = std::filesystem;

// The ids the game gives its sounds: their places in its table of files.
enum SoundId {
  kTitleMusic = data_files::sp066,
  kLevel1Music = data_files::lvl1,
  kSiren = data_files::siren,
  kExplosion = data_files::exp2,
  kGameOver = data_files::gameover,
  kMissionCall = data_files::misscom1,
  kTakeCover = data_files::take_cover,
};

// Colours of the pictures: a water picture with no black pixel, and a
// game-over picture that is black except for one block.
inline flow::Rgb water_pixel(int x, int y) {
  return {static_cast<uint8_t>(x * 255 / 639), static_cast<uint8_t>(y * 255 / 479), 128};
}
constexpr int kBlockLeft = 100, kBlockTop = 150, kBlockRight = 540, kBlockBottom = 330;
inline flow::Rgb game_over_pixel(int x, int y) {
  const bool block = x >= kBlockLeft && x < kBlockRight && y >= kBlockTop && y < kBlockBottom;
  return block ? flow::Rgb{200, 40, 40} : flow::Rgb{0, 0, 0};
}

// Fills `dir` with graphics/water2.bmp (unless `with_water` is false),
// graphics/gameover.bmp, sounds/ and a link to the build's fonts/. The title
// and level-1 music last a second and loop; the other sounds are short.
inline void make_screen_data(const fs::path& dir, bool with_water = true) {
  fs::create_directories(dir / "graphics");
  fs::create_directories(dir / "sounds");
  if (with_water)
    flow::write_bmp24(dir / data_files::path(data_files::water2), 640, 480, water_pixel);
  flow::write_bmp24(dir / data_files::path(data_files::gameover_picture), 640, 480,
                    game_over_pixel);
  for (int id = 0; id < data_files::sound_count; ++id) {
    const bool music = id == kTitleMusic || id == kLevel1Music;
    flow::write_wav8(dir / data_files::kSounds[id].path,
                     flow::square_wave(music ? 1000 : 100, music ? 60 : 40));
  }
  flow::link_build_folder(dir, "fonts");
}

struct TextLine {
  std::string text;
  int x, y;
  uint32_t colour;
};

using Frame = std::vector<uint16_t>;  // 640 x 480 pixels, 5.6.5

// The pixels of a 16-bit picture file as the game loads it, or all black when
// the file does not load.
inline Frame picture_frame(const fs::path& file) {
  Frame frame(640 * 480, 0);
  LoadedBitmap bitmap;
  if (!load_bitmap_file(&bitmap, file.c_str())) return frame;
  const auto* pixels = reinterpret_cast<const uint16_t*>(bitmap.buffer.get());
  const int width = bitmap.info_header.biWidth;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) frame[y * 640 + x] = pixels[y * width + x];
  }
  unload_bitmap_file(&bitmap);
  return frame;
}

// `base` with `lines` drawn over it, as draw_text draws them.
inline Frame with_text(const Frame& base, const std::vector<TextLine>& lines) {
  set_font_path(TM_BUILD_DIR "/fonts/LiberationSans-Regular.ttf");
  Frame frame = base;
  const SurfacePtr surface = surface_over(frame.data(), 640, 480, 640 * 2);
  for (const TextLine& line : lines) {
    draw_text(line.text.c_str(), line.x, line.y, line.colour, surface.get());
  }
  return frame;
}

// Compares two frames and describes the first few differences.
inline ::testing::AssertionResult same_frame(const Frame& actual, const Frame& expected) {
  if (actual.size() != expected.size()) {
    return ::testing::AssertionFailure()
           << "frame of " << actual.size() << " pixels, expected " << expected.size();
  }
  int differences = 0;
  std::string where;
  for (size_t i = 0; i < actual.size(); ++i) {
    if (actual[i] == expected[i]) continue;
    if (++differences <= 5) {
      where += " (" + std::to_string(i % 640) + "," + std::to_string(i / 640) +
               "): " + std::to_string(actual[i]) + " not " + std::to_string(expected[i]) + ";";
    }
  }
  if (differences == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differences << " pixels differ:" << where;
}

inline Frame screenshot_frame(const fs::path& file) {
  return flow::load_png_565(file).pixels;
}

// The lines every page shares.
inline const TextLine kContinue = {"Press [SPACE] to continue", 465, 460, 0xFFFFFF};
inline const TextLine kBegin = {"Press [SPACE] to begin", 480, 460, 0xFFFFFF};
inline const TextLine kControls = {"CONTROLS:", 20, 260, 0x0000FF};

}  // namespace screens_test
