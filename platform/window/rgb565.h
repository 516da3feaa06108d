// A 5.6.5 pixel widened to 8 bits a component by repeating each component's
// top bits, so that black stays 0 and full white becomes 255: what
// screenshots save and what the window shows.
#pragma once

#include <cstdint>

namespace platform {

struct Rgb8 {
  uint8_t r, g, b;
};

constexpr Rgb8 rgb_from_565(uint32_t pixel) {
  const uint32_t r = (pixel >> 11) & 0x1F, g = (pixel >> 5) & 0x3F, b = pixel & 0x1F;
  return {static_cast<uint8_t>((r << 3) | (r >> 2)), static_cast<uint8_t>((g << 2) | (g >> 4)),
          static_cast<uint8_t>((b << 3) | (b >> 2))};
}

}  // namespace platform
