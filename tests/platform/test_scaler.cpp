// Scaling the frame into the window: where the picture goes for each way of
// scaling and window size, and that "fit" keeps every pixel's own colour in
// the middle of its cell while filling the screen.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/window/scaler.h"
#include "platform/window/sdl_owners.h"

namespace {

using platform::Scaling;

// Colour levels the bands may differ by from one scale of the whole frame.
constexpr int kBandTolerance = 8;

struct PlanCase {
  const char* name;
  Scaling scaling;
  int out_w, out_h;
  SDL_Rect dst;
  int whole;
  bool smooth;
};

class ScalePlans : public ::testing::TestWithParam<PlanCase> {};

TEST_P(ScalePlans, PlaceThePictureAndPickTheWholeFactor) {
  const PlanCase& c = GetParam();
  const platform::ScalePlan plan = platform::plan_scale(640, 480, c.out_w, c.out_h, c.scaling);
  EXPECT_EQ(plan.dst.x, c.dst.x);
  EXPECT_EQ(plan.dst.y, c.dst.y);
  EXPECT_EQ(plan.dst.w, c.dst.w);
  EXPECT_EQ(plan.dst.h, c.dst.h);
  EXPECT_EQ(plan.whole, c.whole);
  EXPECT_EQ(plan.smooth(), c.smooth);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ScalePlans,
    ::testing::Values(
        PlanCase{"fit_720p_screen", Scaling::fit, 1280, 720, {160, 0, 960, 720}, 2, true},
        PlanCase{"fit_1080p_screen", Scaling::fit, 1920, 1080, {240, 0, 1440, 1080}, 3, true},
        PlanCase{"fit_2160p_screen", Scaling::fit, 3840, 2160, {480, 0, 2880, 2160}, 5, true},
        PlanCase{"fit_exact_double", Scaling::fit, 1280, 960, {0, 0, 1280, 960}, 2, false},
        PlanCase{"fit_exact_single", Scaling::fit, 640, 480, {0, 0, 640, 480}, 1, false},
        PlanCase{"fit_tall_window", Scaling::fit, 800, 1000, {0, 200, 800, 600}, 2, true},
        PlanCase{"fit_smaller_than_frame", Scaling::fit, 320, 240, {0, 0, 320, 240}, 1, true},
        PlanCase{
            "integer_720p_screen", Scaling::integer, 1280, 720, {320, 120, 640, 480}, 1, false},
        PlanCase{
            "integer_1080p_screen", Scaling::integer, 1920, 1080, {320, 60, 1280, 960}, 2, false},
        PlanCase{"integer_window_below_the_frame_crops_it",
                 Scaling::integer,
                 600,
                 400,
                 {0, 0, 600, 400},
                 1,
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// A frame of random 5.6.5 pixels, scaled to fill a screen: the colour of
// every source pixel is found unblended at the middle of its cell, and
// nothing is drawn outside the picture. (Where a cell is narrower than two
// screen pixels and falls across them, as at 1.6x, no screen pixel lies
// wholly inside it and some blending cannot be avoided.)
class FitScaling : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(FitScaling, KeepsEveryPixelsColourInTheMiddleOfItsCell) {
  const auto [screen_w, screen_h] = GetParam();
  std::vector<uint16_t> frame(640 * 480);
  std::mt19937 random(7);
  for (uint16_t& p : frame) p = static_cast<uint16_t>(random());
  const platform::SdlSurfacePtr owned_screen(
      SDL_CreateRGBSurfaceWithFormat(0, screen_w, screen_h, 32, SDL_PIXELFORMAT_XRGB8888));
  SDL_Surface* screen = owned_screen.get();
  ASSERT_NE(screen, nullptr);
  SDL_FillRect(screen, nullptr, 0);
  const platform::ScalePlan plan = platform::plan_scale(640, 480, screen_w, screen_h, Scaling::fit);
  platform::Scaler scaler;
  scaler.draw(frame.data(), 640 * 2, plan, screen);

  auto at = [&](int x, int y) {
    return static_cast<const uint32_t*>(
        screen->pixels)[static_cast<size_t>(y) * screen->pitch / 4 + static_cast<size_t>(x)];
  };
  auto expand = [](uint16_t p) {
    const uint32_t r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
    return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
  };
  int wrong = 0;
  for (int y = 0; y < 480 && wrong < 5; ++y) {
    for (int x = 0; x < 640 && wrong < 5; ++x) {
      // The middle of the cell the pixel covers on the screen.
      const int cx = plan.dst.x + static_cast<int>((2 * x + 1) * int64_t{plan.dst.w} / 1280);
      const int cy = plan.dst.y + static_cast<int>((2 * y + 1) * int64_t{plan.dst.h} / 960);
      const uint32_t got = at(cx, cy) & 0xFFFFFF;
      const uint32_t want = expand(frame[static_cast<size_t>(y) * 640 + x]);
      if (got != want) {
        ++wrong;
        ADD_FAILURE() << "pixel " << x << "," << y << " at " << cx << "," << cy << ": got "
                      << std::hex << got << ", want " << want;
      }
    }
  }
  // The bars either side stay black.
  for (int y = 0; y < screen_h; y += 7) {
    ASSERT_EQ(at(plan.dst.x - 1, y) & 0xFFFFFF, 0u) << y;
    ASSERT_EQ(at(plan.dst.x + plan.dst.w, y) & 0xFFFFFF, 0u) << y;
  }
}

// The smooth step goes band by band; the bands must join into the picture
// one linear scale of the whole frame at the whole factor gives. The only
// difference allowed comes from where the sample rows fall: one scale of the
// whole frame adds up a rounded step row after row, so its rows drift by up
// to a few 128ths of a row towards the bottom, while each band starts afresh.
TEST_P(FitScaling, BandsJoinIntoOneLinearScale) {
  const auto [screen_w, screen_h] = GetParam();
  std::vector<uint16_t> frame(640 * 480);
  std::mt19937 random(11);
  for (uint16_t& p : frame) p = static_cast<uint16_t>(random());
  const platform::ScalePlan plan = platform::plan_scale(640, 480, screen_w, screen_h, Scaling::fit);
  auto screen_surface = [&] {
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, screen_w, screen_h, 32, SDL_PIXELFORMAT_XRGB8888);
    SDL_FillRect(s, nullptr, 0);
    return s;
  };
  SDL_Surface* banded = screen_surface();
  SDL_Surface* whole = screen_surface();
  ASSERT_NE(banded, nullptr);
  ASSERT_NE(whole, nullptr);
  platform::Scaler scaler;
  scaler.draw(frame.data(), 640 * 2, plan, banded);

  // The reference: the whole frame at the whole factor, then one linear scale.
  const int n = plan.whole;
  SDL_Surface* big =
      SDL_CreateRGBSurfaceWithFormat(0, 640 * n, 480 * n, 32, banded->format->format);
  ASSERT_NE(big, nullptr);
  for (int y = 0; y < 480 * n; ++y) {
    auto* row = static_cast<uint32_t*>(big->pixels) + static_cast<size_t>(y) * big->pitch / 4;
    for (int x = 0; x < 640 * n; ++x) {
      const uint16_t p = frame[static_cast<size_t>(y / n) * 640 + static_cast<size_t>(x / n)];
      const uint32_t r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
      row[x] = SDL_MapRGB(big->format, static_cast<Uint8>(r << 3 | r >> 2),
                          static_cast<Uint8>(g << 2 | g >> 4), static_cast<Uint8>(b << 3 | b >> 2));
    }
  }
  SDL_Rect dst = plan.dst;
  ASSERT_EQ(SDL_SoftStretchLinear(big, nullptr, whole, &dst), 0) << SDL_GetError();

  int worst = 0;
  long differing = 0;
  for (int y = 0; y < screen_h; ++y) {
    const auto* a =
        static_cast<const uint8_t*>(banded->pixels) + static_cast<size_t>(y) * banded->pitch;
    const auto* b =
        static_cast<const uint8_t*>(whole->pixels) + static_cast<size_t>(y) * whole->pitch;
    for (int x = 0; x < screen_w * 4; ++x) {
      const int d = std::abs(a[x] - b[x]);
      worst = std::max(worst, d);
      differing += d != 0;
    }
  }
  EXPECT_LE(worst, kBandTolerance) << differing << " bytes differ";
  SDL_FreeSurface(big);
  SDL_FreeSurface(whole);
  SDL_FreeSurface(banded);
}

INSTANTIATE_TEST_SUITE_P(Screens, FitScaling,
                         ::testing::Values(std::pair{1280, 720}, std::pair{1920, 1080},
                                           std::pair{3840, 2160}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" +
                                  std::to_string(info.param.second);
                         });

}  // namespace
