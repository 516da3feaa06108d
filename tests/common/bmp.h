// Pictures for the tests and benchmarks to load: uncompressed 24-bit Windows
// bitmaps, as the game's own pictures are.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace tm_test {

struct Rgb {
  uint8_t r, g, b;
};

// The file's bytes: a 54-byte header, then the rows bottom row first as the
// format keeps them, each padded to four bytes. `pixel` is asked for every
// pixel with y = 0 the top row.
std::vector<uint8_t> bmp24(int width, int height, const std::function<Rgb(int x, int y)>& pixel);

// Writes bmp24(...) to `file`; false when it could not be written.
bool write_bmp24(const std::filesystem::path& file, int width, int height,
                 const std::function<Rgb(int x, int y)>& pixel);

}  // namespace tm_test
