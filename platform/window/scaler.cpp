// Scaling the frame into the window (see scaler.h).
#include "platform/window/scaler.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "platform/window/rgb565.h"

namespace platform {

ScalePlan plan_scale(int src_w, int src_h, int out_w, int out_h, Scaling scaling) {
  ScalePlan plan;
  plan.src_w = src_w;
  plan.src_h = src_h;
  if (src_w <= 0 || src_h <= 0 || out_w <= 0 || out_h <= 0) return plan;
  int w = 0, h = 0;
  if (scaling == Scaling::integer) {
    plan.whole = std::max(1, std::min(out_w / src_w, out_h / src_h));
    // A window smaller than the frame shows its middle.
    w = std::min(src_w * plan.whole, out_w);
    h = std::min(src_h * plan.whole, out_h);
  } else {
    // The largest rectangle of the frame's shape inside the window.
    if (static_cast<int64_t>(out_w) * src_h <= static_cast<int64_t>(out_h) * src_w) {
      w = out_w;
      h = static_cast<int>(static_cast<int64_t>(out_w) * src_h / src_w);
    } else {
      h = out_h;
      w = static_cast<int>(static_cast<int64_t>(out_h) * src_w / src_h);
    }
    w = std::max(w, 1);
    h = std::max(h, 1);
    // The next whole factor at or above the final size.
    plan.whole = std::max({1, (w + src_w - 1) / src_w, (h + src_h - 1) / src_h});
  }
  plan.dst = SDL_Rect{(out_w - w) / 2, (out_h - h) / 2, w, h};
  plan.smooth_step =
      scaling == Scaling::fit && (w != src_w * plan.whole || h != src_h * plan.whole);
  return plan;
}

void Scaler::set_format(const SDL_PixelFormat* format) {
  if (lut_.size() == 65536 && format_ == format->format) return;
  format_ = format->format;
  lut_.resize(65536);
  // 5.6.5 to 8 bits a component, as screenshots do.
  for (uint32_t p = 0; p < 65536; ++p) {
    const Rgb8 c = rgb_from_565(p);
    lut_[p] = SDL_MapRGB(format, c.r, c.g, c.b);
  }
  step_.reset();
}

// Nearest neighbour by `whole` into 32-bit pixels at `base`, cut to
// max_w x max_h: each source row is converted once and copied down.
void Scaler::draw_whole(const uint16_t* pixels, int pitch_bytes, int w, int h, int whole,
                        uint8_t* base, int target_pitch, int max_w, int max_h) {
  const int out_w = std::min(w * whole, max_w);
  const int out_h = std::min(h * whole, max_h);
  for (int y = 0; y < out_h; y += whole) {
    const auto* src = reinterpret_cast<const uint16_t*>(
        reinterpret_cast<const uint8_t*>(pixels) + static_cast<size_t>(y / whole) * pitch_bytes);
    auto* row = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(y) * target_pitch);
    const int full = out_w / whole;  // source pixels whose cells fit whole
    switch (whole) {
      case 1:
        for (int x = 0; x < out_w; ++x) row[x] = lut_[src[x]];
        break;
      case 2:
        widen<2>(src, row, full);
        break;
      case 3:
        widen<3>(src, row, full);
        break;
      case 4:
        widen<4>(src, row, full);
        break;
      case 5:
        widen<5>(src, row, full);
        break;
      default:
        for (int sx = 0; sx < full; ++sx) std::fill_n(row + sx * whole, whole, lut_[src[sx]]);
        break;
    }
    if (whole > 1) {
      for (int x = full * whole; x < out_w; ++x) row[x] = lut_[src[x / whole]];
    }
    for (int r = 1; r < whole && y + r < out_h; ++r) {
      std::memcpy(base + static_cast<size_t>(y + r) * target_pitch, row,
                  static_cast<size_t>(out_w) * 4);
    }
  }
}

void Scaler::draw(const uint16_t* pixels, int pitch_bytes, const ScalePlan& plan,
                  SDL_Surface* target) {
  const int w = plan.src_w, h = plan.src_h;
  if (!pixels || w <= 0 || h <= 0 || plan.dst.w <= 0 || plan.dst.h <= 0) return;
  SDL_Rect dst = plan.dst;
  if (target->format->BytesPerPixel != 4) {
    // An unusual window format: SDL's own scaler, nearest neighbour.
    const SdlSurfacePtr src(SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint16_t*>(pixels), w, h, 16, pitch_bytes, SDL_PIXELFORMAT_RGB565));
    if (!src) return;
    SDL_BlitScaled(src.get(), nullptr, target, &dst);
    return;
  }
  set_format(target->format);
  if (!plan.smooth()) {
    if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
    auto* base = static_cast<uint8_t*>(target->pixels) +
                 static_cast<size_t>(dst.y) * target->pitch + static_cast<size_t>(dst.x) * 4;
    draw_whole(pixels, pitch_bytes, w, h, plan.whole, base, target->pitch, dst.w, dst.h);
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    return;
  }
  // The smooth step goes band by band: a few source rows at a time are
  // widened into a small surface that stays in the processor's cache, and
  // SDL's linear scaler takes it to its rows of the picture. A band is a whole
  // number of the vertical period (the fewest source rows that make a whole
  // number of picture rows), so every band has the frame's own proportions.
  // Scaling down, the first and last picture rows of a band sample inside
  // it, so the bands meet without a seam.
  const int period = h / std::gcd(h, dst.h);
  const int band = std::min(h, period * std::max(1, (band_rows_ + period - 1) / period));
  const int step_w = w * plan.whole, step_h = band * plan.whole;
  if (!step_ || step_->w != step_w || step_->h != step_h) {
    step_.reset(SDL_CreateRGBSurfaceWithFormat(0, step_w, step_h, 32, target->format->format));
    if (!step_) return;
  }
  for (int y = 0; y < h; y += band) {
    const int rows = std::min(band, h - y);
    const auto* src = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(pixels) +
                                                        static_cast<size_t>(y) * pitch_bytes);
    draw_whole(src, pitch_bytes, w, rows, plan.whole, static_cast<uint8_t*>(step_->pixels),
               step_->pitch, step_w, rows * plan.whole);
    SDL_Rect from{0, 0, step_w, rows * plan.whole};
    SDL_Rect to{dst.x, dst.y + static_cast<int>(int64_t{y} * dst.h / h), dst.w,
                static_cast<int>(int64_t{rows} * dst.h / h)};
    SDL_SoftStretchLinear(step_.get(), &from, target, &to);
  }
}

}  // namespace platform
