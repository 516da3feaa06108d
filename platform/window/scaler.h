// Scaling the 640 x 480 frame into the window. Two ways, the `scaling`
// setting: "fit" fills the window as far as the 4:3 picture allows and stays
// sharp (nearest neighbour up to the next whole factor, then one smooth step
// down to the final size, so every pixel keeps its own colour in the middle
// of its cell and no column is wider than another); "integer" keeps whole
// factors only, with black bars around.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/settings/scaling.h"
#include "platform/window/sdl_owners.h"

namespace platform {

// Where a `src_w` x `src_h` frame goes in a `out_w` x `out_h` window: the
// final rectangle (centred) and the whole factor of the nearest-neighbour
// step. When the rectangle is exactly `whole` times the frame, no smooth
// step is needed.
struct ScalePlan {
  SDL_Rect dst{0, 0, 0, 0};
  int whole = 1;
  // True when the smooth step follows the whole-factor one.
  bool smooth() const { return smooth_step; }
  bool smooth_step = false;
  int src_w = 0, src_h = 0;
};
ScalePlan plan_scale(int src_w, int src_h, int out_w, int out_h, Scaling scaling);

// Draws 5.6.5 frames into a window surface by a plan. Keeps the colour table
// for the window's format and the surface of the whole-factor step.
class Scaler {
 public:
  Scaler() = default;
  Scaler(const Scaler&) = delete;
  Scaler& operator=(const Scaler&) = delete;
  // The window's pixel format changed (or is new): rebuild the colour table.
  void set_format(const SDL_PixelFormat* format);
  // Draws the frame into `target` at plan.dst.
  void draw(const uint16_t* pixels, int pitch_bytes, const ScalePlan& plan, SDL_Surface* target);

 private:
  void draw_whole(const uint16_t* pixels, int pitch_bytes, int w, int h, int whole, uint8_t* base,
                  int target_pitch, int max_w, int max_h);
  // One row of `count` source pixels, each `N` times.
  template <int N>
  void widen(const uint16_t* src, uint32_t* row, int count) const {
    for (int sx = 0; sx < count; ++sx) {
      const uint32_t c = lut_[src[sx]];
      for (int r = 0; r < N; ++r) row[sx * N + r] = c;
    }
  }
  std::vector<uint32_t> lut_;
  uint32_t format_ = 0;
  // A band of the frame at the whole factor, for the smooth step, and its
  // height in source rows (rounded up to the vertical period).
  SdlSurfacePtr step_;
  int band_rows_ = 4;
};

}  // namespace platform
