// The one bitmap writer of the tests and benchmarks.
#include "tests/common/bmp.h"

#include <fstream>

#include "platform/files/bytes.h"

namespace tm_test {

// Builds a whole 24-bit bitmap in memory, which write_bmp24 then puts on disk unchanged. The
// buffer starts zeroed, so row padding and header fields that are not stored stay zero. The pixel
// callback is asked row by row from the top.
std::vector<uint8_t> bmp24(int width, int height, const std::function<Rgb(int x, int y)>& pixel) {
  // Rounds the row up to a multiple of four: a width of 5 needs 15 bytes, 15 + 3 = 18, and
  // clearing the low two bits leaves 16.
  const size_t row = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  const size_t data = row * static_cast<size_t>(height);
  std::vector<uint8_t> out(54 + data, 0);
  out[0] = 'B';
  out[1] = 'M';
  platform::store_le<uint32_t>(out.data() + 2, static_cast<uint32_t>(out.size()));
  platform::store_le<uint32_t>(out.data() + 10, 54);
  platform::store_le<uint32_t>(out.data() + 14, 40);
  platform::store_le<uint32_t>(out.data() + 18, static_cast<uint32_t>(width));
  platform::store_le<uint32_t>(out.data() + 22, static_cast<uint32_t>(height));
  platform::store_le<uint16_t>(out.data() + 26, 1);
  platform::store_le<uint16_t>(out.data() + 28, 24);
  platform::store_le<uint32_t>(out.data() + 34, static_cast<uint32_t>(data));
  for (int y = 0; y < height; ++y) {
    // A positive height in the header means bottom-up rows, so y = 0 lands in the last row of the
    // buffer.
    uint8_t* line = out.data() + 54 + static_cast<size_t>(height - 1 - y) * row;
    for (int x = 0; x < width; ++x) {
      const Rgb c = pixel(x, y);
      line[x * 3 + 0] = c.b;
      line[x * 3 + 1] = c.g;
      line[x * 3 + 2] = c.r;
    }
  }
  return out;
}

bool write_bmp24(const std::filesystem::path& file, int width, int height,
                 const std::function<Rgb(int x, int y)>& pixel) {
  const std::vector<uint8_t> bytes = bmp24(width, height, pixel);
  std::ofstream f(file, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f);
}

}  // namespace tm_test
