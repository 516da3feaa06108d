// Helpers for the game-flow tests: a scratch working directory with the
// game's data, small picture and sound fixtures, running the built game
// headless, reading its trace and its screenshots.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files/bytes.h"
#include "platform/window/sdl_owners.h"
#include "tests/common/bmp.h"
#include "tests/common/launch.h"
#include "tests/common/scratch.h"

namespace flow {

namespace fs = std::filesystem;

using tm_test::read_file;
using tm_test::TempDir;

// Links the build's folder `name` (graphics, sounds, fonts) into `dir`.
inline bool link_build_folder(const fs::path& dir, const std::string& name) {
  std::error_code error;
  fs::create_directory_symlink(fs::path(TM_BUILD_DIR) / name, dir / name, error);
  return !error;
}

using tm_test::Rgb;
using tm_test::write_bmp24;

// A RIFF wave file of 8-bit mono PCM at 11025 Hz.
inline bool write_wav8(const fs::path& file, const std::vector<uint8_t>& samples) {
  std::vector<uint8_t> out(44);
  const auto size = static_cast<uint32_t>(samples.size());
  std::copy_n("RIFF", 4, out.begin());
  platform::store_le<uint32_t>(out.data() + 4, 36 + size);
  std::copy_n("WAVEfmt ", 8, out.begin() + 8);
  platform::store_le<uint32_t>(out.data() + 16, 16);
  platform::store_le<uint16_t>(out.data() + 20, 1);
  platform::store_le<uint16_t>(out.data() + 22, 1);
  platform::store_le<uint32_t>(out.data() + 24, 11025);
  platform::store_le<uint32_t>(out.data() + 28, 11025);
  platform::store_le<uint16_t>(out.data() + 32, 1);
  platform::store_le<uint16_t>(out.data() + 34, 8);
  std::copy_n("data", 4, out.begin() + 36);
  platform::store_le<uint32_t>(out.data() + 40, size);
  out.insert(out.end(), samples.begin(), samples.end());
  std::ofstream f(file, std::ios::binary);
  f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  return static_cast<bool>(f);
}

// A square wave of `ms` milliseconds swinging `amplitude` around the 8-bit
// silence level 128.
inline std::vector<uint8_t> square_wave(int ms, int amplitude, int period_samples = 50) {
  std::vector<uint8_t> samples(static_cast<size_t>(ms) * 11025 / 1000);
  for (size_t i = 0; i < samples.size(); ++i) {
    const bool high = (i / static_cast<size_t>(period_samples / 2)) % 2 == 0;
    samples[i] = static_cast<uint8_t>(high ? 128 + amplitude : 128 - amplitude);
  }
  return samples;
}

struct RunResult {
  int exit_code = -1;
  std::string errors;  // what the game wrote to stderr
};

// Runs the built game headless in `cwd` with the given arguments (after
// --headless).
inline RunResult run_game(const fs::path& cwd, const std::vector<std::string>& args) {
  tm_test::Launch game;
  game.program = fs::path(TM_BUILD_DIR) / "tidemarrow";
  game.args = {"--headless"};
  game.args.insert(game.args.end(), args.begin(), args.end());
  game.cwd = cwd;
  const tm_test::Outcome outcome = tm_test::launch(game);
  return {outcome.exit_code, outcome.errors};
}

inline std::vector<std::string> read_lines(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// The raw JSON text of the first value named `key` in `json` (a number, an
// array or an object, brackets matched), or "" when there is none. Keys are
// found by their quoted name, so pick a unique enclosing object first for
// names that repeat (json_value(json_value(line, "ship"), "x")).
inline std::string json_value(const std::string& json, const std::string& key) {
  const std::string quoted = "\"" + key + "\":";
  const size_t at = json.find(quoted);
  if (at == std::string::npos) return "";
  size_t i = at + quoted.size();
  const size_t start = i;
  int depth = 0;
  for (; i < json.size(); ++i) {
    const char c = json[i];
    if (c == '[' || c == '{') ++depth;
    if (c == ']' || c == '}') {
      if (depth == 0) break;
      if (--depth == 0) {
        ++i;
        break;
      }
    }
    if (c == ',' && depth == 0) break;
  }
  return json.substr(start, i - start);
}

inline long long json_int(const std::string& json, const std::string& key) {
  const std::string v = json_value(json, key);
  return v.empty() ? -999999 : std::strtoll(v.c_str(), nullptr, 10);
}

// A screenshot read back as 5.6.5 pixels (the screenshot widens each
// component by repeating its top bits, so this gives back the exact pixels).
struct Picture {
  int width = 0, height = 0;
  std::vector<uint16_t> pixels;
  uint16_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

inline Picture load_png_565(const fs::path& file) {
  Picture picture;
  const platform::SdlSurfacePtr loaded(IMG_Load(file.c_str()));
  if (!loaded) return picture;
  const platform::SdlSurfacePtr rgb(
      SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGB24, 0));
  if (!rgb) return picture;
  picture.width = rgb->w;
  picture.height = rgb->h;
  picture.pixels.resize(static_cast<size_t>(rgb->w) * rgb->h);
  for (int y = 0; y < rgb->h; ++y) {
    const auto* line =
        static_cast<const uint8_t*>(rgb->pixels) + static_cast<size_t>(y) * rgb->pitch;
    for (int x = 0; x < rgb->w; ++x) {
      const uint8_t* p = line + x * 3;
      picture.pixels[static_cast<size_t>(y) * rgb->w + x] =
          static_cast<uint16_t>(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3));
    }
  }
  return picture;
}

}  // namespace flow
