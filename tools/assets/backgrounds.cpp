// The full-screen pictures: the daylight sky, the four seas and the game-over
// overlay. The sky and the play-level seas scroll one pixel a frame with
// wrap-around, so everything on them is drawn on a canvas that wraps in x.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "tools/assets/canvas.h"
#include "tools/assets/font.h"
#include "tools/assets/noise.h"
#include "tools/assets/pictures.h"

namespace assets {

namespace {

constexpr double TAU = 2.0 * std::numbers::pi;
constexpr int W = SCREEN_WIDTH;
constexpr int H = SCREEN_HEIGHT;

// Column x brought into the picture's width, for hashing details that must
// repeat across the wrap-around.
uint32_t wrapped(int x) {
  return static_cast<uint32_t>(((x % W) + W) % W);
}

double smoothstep(double e0, double e1, double x) {
  const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// A sine swell that fits the picture's width a whole number of times, so the
// surface it shapes is periodic in x.
struct Swell {
  int waves;
  double amplitude;
  double phase;
};

double swell_sum(const std::vector<Swell>& swells, double x) {
  double s = 0;
  for (const Swell& w : swells) s += w.amplitude * std::sin(TAU * w.waves * x / W + w.phase);
  return s;
}

// How a sea looks from the surface down to the sand.
struct SeaLook {
  std::vector<Swell> surface;  // around SEA_LEVEL
  std::vector<Swell> seabed;   // around SAND_LEVEL
  Colour crest;                // wave tops
  Colour foam;                 // whitecaps and bubbles
  Colour shallow;              // just under the surface
  Colour deep;                 // just above the sand
  double shafts;               // strength of the light shafts, 0..1
  double whitecaps;            // share of the surface carrying foam, 0..1
  Colour sand;
  Colour sand_shadow;
  Colour weed;
  Colour rock;
  uint32_t seed;
};

// The sea floor is a thin strip of sand along the very bottom, below the
// deepest submarine lane (hulls reach row 474), so that every submarine runs in
// open water. Sunlight thrown back by the sand lightens the last fifty rows of
// water, which keeps the black head-up line at (540, 460) readable.
constexpr int SAND_LEVEL = 478;
constexpr double SEABED_RELIEF = 0.3;  // the seabed swells, flattened to a row or so

int surface_row(const SeaLook& look, int x) {
  return SEA_LEVEL + static_cast<int>(std::lround(swell_sum(look.surface, x)));
}

int sand_row(const SeaLook& look, int x) {
  return SAND_LEVEL + static_cast<int>(std::lround(SEABED_RELIEF * swell_sum(look.seabed, x)));
}

void paint_water_column(Canvas& c, const SeaLook& look, const PeriodicNoise& noise, int x) {
  const int top = surface_row(look, x);
  const int sand = sand_row(look, x);
  // A crest is where the surface stands higher than a little to either side.
  const double rise = (surface_row(look, x - 6) + surface_row(look, x + 6)) / 2.0 - top;
  for (int y = top; y < sand; ++y) {
    const double d = y - top;
    const double t = std::pow(d / (sand - top), 0.75);
    Colour col = mix(look.shallow, look.deep, t);
    // Light shafts slant down from the surface; x + k*y keeps them periodic.
    const double shaft = noise.value(x + 0.5 * (y - SEA_LEVEL), 7, 32) * 0.7 +
                         noise.value(x + 0.5 * (y - SEA_LEVEL), 9, 16) * 0.3;
    col = mix(col, look.crest,
              look.shafts * 0.35 * smoothstep(0.5, 0.85, shaft) * std::exp(-d / 150));
    // The light thrown back by the sand floor.
    col = mix(col, mix(look.sand, look.crest, 0.35), 0.8 * smoothstep(sand - 56.0, sand, y));
    // Ripples of light just under the surface.
    const double ripple = noise.value(x, y * 4.0, 8);
    col = mix(col, look.crest, 0.22 * smoothstep(0.6, 0.9, ripple) * std::exp(-d / 25));
    // The underside of the surface catches the light.
    if (d < 3) col = mix(col, look.crest, 0.45 - 0.15 * d);
    c.set(x, y, col);
  }
  // Foam on the crests: the top row white where the wave stands high.
  const double cap = noise.fractal(x, 3, 16, 3);
  if (rise > 0.3 || cap > 1.0 - look.whitecaps)
    c.set(x, top, mix(look.crest, look.foam, 0.5 + 0.5 * cap));
  if (cap > 1.0 - look.whitecaps * 0.5) {
    c.set(x, top + 1, mix(look.crest, look.foam, cap));
    c.set(x, top - 1, mix(look.crest, look.foam, cap));
  }
}

void paint_sand_column(Canvas& c, const SeaLook& look, const PeriodicNoise& noise, int x) {
  const int top = sand_row(look, x);
  for (int y = top; y < H; ++y) {
    const double grain = noise.fractal(x, y * 2.0, 16, 4);
    const double ripple =
        0.5 + 0.5 * std::sin(TAU * 40 * x / W + y * 1.3 + 6 * noise.value(x, y, 32));
    double light = 0.86 + 0.22 * (grain - 0.5) - 0.08 * ripple;
    if (y == top) light -= 0.18;  // the lip of the sand casts a little shadow
    Colour col = mix(look.sand_shadow, look.sand, std::clamp(light, 0.0, 1.0));
    // The first rows still lie in the water's tint.
    col = mix(col, look.deep, 0.35 * std::exp(-(y - top) / 2.5));
    c.set(x, y, col);
  }
}

void paint_rocks(Canvas& c, const SeaLook& look, Rng& rng, int count) {
  for (int i = 0; i < count; ++i) {
    // Low stones half sunk in the thin sand, clear of the deepest lane.
    const double cx = rng.range(0, W), rx = rng.range(5, 12), ry = rng.range(2, 4);
    const double lit = rng.range(0.85, 1.1);
    const int x0 = static_cast<int>(cx - rx), x1 = static_cast<int>(cx + rx);
    for (int x = x0; x <= x1; ++x) {
      const int floor_y = sand_row(look, x) + 1;
      for (int y = floor_y - static_cast<int>(ry) - 1; y < floor_y; ++y) {
        const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - floor_y) / ry;
        if (dx * dx + dy * dy > 1.0) continue;
        // Lit from above left: lighter toward the top-left edge.
        const double light = lit * (0.75 - 0.35 * dy - 0.15 * dx) + 0.1 * hash01(wrapped(x), y, 77);
        c.set(x, y, shade(look.rock, std::clamp(light, 0.45, 1.25)));
      }
    }
  }
}

void paint_weeds(Canvas& c, const SeaLook& look, Rng& rng, int count) {
  for (int i = 0; i < count; ++i) {
    const double base_x = rng.range(0, W);
    const int base_y = sand_row(look, static_cast<int>(base_x)) + 1;
    const int height = rng.between(18, 58);
    const double phase = rng.range(0, TAU), sway = rng.range(2, 5);
    for (int t = 0; t < height; ++t) {
      const double f = static_cast<double>(t) / height;
      const double x = base_x + sway * std::sin(t * 0.16 + phase) * f;
      const Colour col = mix(shade(look.weed, 0.75), look.weed, f);
      const int width = t < height - 4 ? 2 : 1;
      for (int k = 0; k < width; ++k) c.set(static_cast<int>(std::floor(x)) + k, base_y - t, col);
    }
  }
}

void paint_bubbles(Canvas& c, const SeaLook& look, Rng& rng, int count) {
  for (int i = 0; i < count; ++i) {
    const int x = static_cast<int>(rng.range(0, W));
    const int y = static_cast<int>(rng.range(SEA_LEVEL + 12, SAND_LEVEL - 20));
    const double a = rng.range(0.25, 0.55);
    c.blend(x, y, look.foam, a);
    if (rng.uniform() < 0.3) {
      c.blend(x + 1, y, look.foam, a * 0.6);
      c.blend(x, y - 1, look.foam, a * 0.6);
    }
  }
}

// Everything from the surface down: water, light, sand, rocks, weed, bubbles.
void paint_sea(Canvas& c, const SeaLook& look) {
  const PeriodicNoise noise(look.seed, W);
  for (int x = 0; x < W; ++x) paint_water_column(c, look, noise, x);
  for (int x = 0; x < W; ++x) paint_sand_column(c, look, noise, x);
  Rng rng(look.seed * 31 + 7);
  paint_rocks(c, look, rng, 9);
  paint_weeds(c, look, rng, 26);
  paint_bubbles(c, look, rng, 90);
}

// A vertical gradient through a list of (row, colour) stops.
struct Stop {
  double row;
  Colour colour;
};

Colour gradient(const std::vector<Stop>& stops, double y) {
  if (y <= stops.front().row) return stops.front().colour;
  for (size_t i = 1; i < stops.size(); ++i) {
    if (y <= stops[i].row) {
      const double t = (y - stops[i - 1].row) / (stops[i].row - stops[i - 1].row);
      return mix(stops[i - 1].colour, stops[i].colour, smoothstep(0, 1, t));
    }
  }
  return stops.back().colour;
}

void paint_gradient(Canvas& c, const std::vector<Stop>& stops, int y0, int y1) {
  for (int y = y0; y < y1; ++y) {
    const Colour col = gradient(stops, y);
    for (int x = 0; x < W; ++x) c.set(x, y, col);
  }
}

// A heaped cloud: soft puffs along a dome, lit from above.
struct CloudLook {
  Colour lit;
  Colour shadow;
  double alpha;
};

void paint_cumulus(Canvas& c, Rng& rng, double cx, double base_y, double width, double height,
                   const CloudLook& look) {
  const int x0 = static_cast<int>(cx - width / 2 - 20), x1 = static_cast<int>(cx + width / 2 + 20);
  const int y0 = static_cast<int>(base_y - height - 20), y1 = static_cast<int>(base_y + 4);
  const int bw = x1 - x0, bh = y1 - y0;
  std::vector<double> cover(static_cast<size_t>(bw) * bh, 0.0);
  const int puffs = std::max(4, static_cast<int>(width / 9));
  for (int i = 0; i < puffs; ++i) {
    const double u = rng.range(-0.5, 0.5);
    const double px = cx + u * width;
    const double dome = std::sqrt(std::max(0.0, 1 - 4 * u * u));
    const double r = rng.range(0.35, 0.6) * height * (0.5 + 0.6 * dome);
    const double py = base_y - r * 0.8 - dome * height * rng.range(0.2, 0.55);
    for (int y = std::max(y0, static_cast<int>(py - r - 2));
         y < std::min(y1, static_cast<int>(py + r + 2)); ++y) {
      for (int x = static_cast<int>(px - r - 2); x < static_cast<int>(px + r + 2); ++x) {
        if (x < x0 || x >= x1) continue;
        const double d = std::hypot(x + 0.5 - px, (y + 0.5 - py) * 1.15);
        double& v = cover[static_cast<size_t>(y - y0) * bw + (x - x0)];
        v = std::max(v, std::clamp((r - d) / 2.5, 0.0, 1.0));
      }
    }
  }
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      double v = cover[static_cast<size_t>(y - y0) * bw + (x - x0)];
      if (y > base_y) v *= std::clamp(1 - (y - base_y) / 3.0, 0.0, 1.0);  // flat base
      if (v <= 0) continue;
      const double up = std::clamp((base_y - y) / height, 0.0, 1.0);
      const double texture = hash01(wrapped(x), y, 5) * 0.08;
      c.blend(x, y, mix(look.shadow, look.lit, std::clamp(0.15 + 0.9 * up + texture, 0.0, 1.0)),
              v * look.alpha);
    }
  }
}

// A thin horizontal streak of cloud.
void paint_streak(Canvas& c, double cx, double cy, double length, double thickness, Colour col,
                  double alpha) {
  c.blend_ellipse(cx, cy, length / 2, thickness / 2, col, alpha);
}

// A gull seen from afar: two small wing arcs.
void paint_gull(Canvas& c, int x, int y, Colour col) {
  const int shape[][2] = {{-3, -1}, {-2, -1}, {-1, 0}, {0, 1}, {1, 0},
                          {2, -1},  {3, -1},  {-4, 0}, {4, 0}};
  for (const auto& p : shape) c.set(x + p[0], y + p[1], col);
}

// A distant island on the horizon: a ridge of noise under a rounded envelope.
void paint_island(Canvas& c, const PeriodicNoise& noise, double cx, double half_width, double peak,
                  Colour near_col, Colour haze_col) {
  for (int x = static_cast<int>(cx - half_width); x <= static_cast<int>(cx + half_width); ++x) {
    const double u = (x - cx) / half_width;
    const double envelope = std::pow(std::max(0.0, 1 - u * u), 0.7);
    const double ridge = 0.55 + 0.45 * noise.fractal(x, 0, 32, 4);
    const int top = HORIZON - static_cast<int>(std::lround(peak * envelope * ridge));
    for (int y = top; y <= HORIZON; ++y) {
      const double haze = static_cast<double>(y - top) / std::max(1, HORIZON - top);
      c.set(x, y, mix(near_col, haze_col, 0.2 + 0.6 * haze));
    }
  }
}

// The open sea between the horizon and the near surface, with sun glints.
void paint_far_sea(Canvas& c, const PeriodicNoise& noise, Colour near_horizon, Colour near,
                   Colour glint, double glints) {
  for (int y = HORIZON; y < H; ++y) {
    const double t = std::clamp((y - HORIZON) / 18.0, 0.0, 1.0);
    for (int x = 0; x < W; ++x) {
      Colour col = mix(near_horizon, near, t);
      const double g = noise.value(x, y * 6.0, 8);
      if (g > 1 - glints) col = mix(col, glint, 0.5);
      c.set(x, y, col);
    }
  }
}

// Light from a sun out of the picture: a glow even along each row, strongest
// on `centre` and fading over `reach` rows either side. A scrolling layer
// carries no sun disc or glow of its own, which would sail across the screen
// with the picture.
void paint_row_glow(Canvas& c, double centre, double reach, Colour col, double strength) {
  for (int y = std::max(0, static_cast<int>(centre - reach));
       y <= std::min(H - 1, static_cast<int>(centre + reach)); ++y) {
    const double d = (y + 0.5 - centre) / reach;
    const double alpha = strength * (1 - d * d) * (1 - d * d);
    if (alpha <= 0) continue;
    for (int x = 0; x < W; ++x) c.blend(x, y, col, alpha);
  }
}

// A battleship at anchor: hull, turrets, the
// lattice masts of the fleet of 1941, and a funnel.
void paint_battleship(Canvas& c, int x, int waterline, int length, Colour col, Colour lights) {
  const double s = length / 150.0;
  auto X = [&](double u) { return x + u * s; };
  auto Y = [&](double v) { return waterline - v * s; };
  c.fill_polygon({{X(0), Y(0)}, {X(150), Y(0)}, {X(154), Y(9)}, {X(-2), Y(7)}}, col);
  c.fill_polygon({{X(48), Y(7)}, {X(104), Y(7)}, {X(100), Y(16)}, {X(52), Y(16)}}, col);
  for (double tx : {18.0, 34.0, 112.0, 128.0})
    c.fill_polygon({{X(tx - 6), Y(7)}, {X(tx + 6), Y(7)}, {X(tx + 4), Y(12)}, {X(tx - 4), Y(12)}},
                   col);
  c.fill_polygon({{X(70), Y(16)}, {X(80), Y(16)}, {X(79), Y(30)}, {X(71), Y(30)}}, col);
  for (double mx : {58.0, 94.0}) {
    // Cage mast: crossed diagonal lines in a tapered frame, topped by a top.
    const int bottom = static_cast<int>(Y(16)), top = static_cast<int>(Y(46));
    for (int y = top; y <= bottom; ++y) {
      const double f = static_cast<double>(y - top) / (bottom - top);
      const double half = (2.0 + 3.5 * f) * s;
      const int phase = (y - top) % 4;
      c.set(static_cast<int>(X(mx) - half + phase * half / 2), y, col);
      c.set(static_cast<int>(X(mx) + half - phase * half / 2), y, col);
    }
    c.fill_rect(static_cast<int>(X(mx - 5)), static_cast<int>(Y(50)), static_cast<int>(X(mx + 5)),
                static_cast<int>(Y(45)), col);
  }
  for (int i = 0; i < 5; ++i)
    c.set(static_cast<int>(X(20 + i * 27)), static_cast<int>(Y(3)), lights);
}

}  // namespace

Canvas draw_sky1() {
  Canvas c(W, H, true);
  const PeriodicNoise noise(101, W);
  // Blue overhead, hazy toward the horizon; light enough at the top that the
  // black head-up line stays readable.
  paint_gradient(c,
                 {{0, {112, 168, 224}},
                  {60, {104, 160, 220}},
                  {150, {150, 192, 228}},
                  {HORIZON, {198, 220, 232}}},
                 0, HORIZON);
  // The sun stands high out of the picture: its light warms the haze along
  // the horizon evenly.
  paint_row_glow(c, HORIZON, 70, {255, 246, 226}, 0.35);
  // A light haze of high cloud along the top edge.
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < W; ++x) {
      const double density = noise.fractal(x, y * 2.5, 64, 5) + 0.42 - y / 55.0;
      c.blend(x, y, mix({214, 228, 240}, {250, 252, 255}, noise.value(x, y, 8)),
              smoothstep(0.45, 0.75, density));
    }
  }
  // Fair-weather cumulus in three rows, smaller toward the horizon.
  Rng rng(11);
  const CloudLook cumulus{{252, 252, 250}, {172, 186, 206}, 0.95};
  for (int i = 0; i < 5; ++i)
    paint_cumulus(c, rng, 40 + i * 128 + rng.range(-20, 20), rng.range(95, 120), rng.range(70, 110),
                  rng.range(22, 34), cumulus);
  for (int i = 0; i < 6; ++i)
    paint_cumulus(c, rng, 90 + i * 107 + rng.range(-15, 15), rng.range(150, 165), rng.range(40, 70),
                  rng.range(12, 18), cumulus);
  for (int i = 0; i < 6; ++i)
    paint_cumulus(c, rng, 40 + i * 107 + rng.range(-10, 10), rng.range(194, 200), rng.range(34, 56),
                  rng.range(5, 7), {{236, 238, 242}, {182, 196, 210}, 0.8});
  // Oahu's ridges in the haze, and a smaller island further off.
  paint_island(c, noise, 390, 150, 30, {96, 128, 132}, {168, 196, 206});
  paint_island(c, noise, 80, 55, 12, {124, 152, 162}, {176, 202, 214});
  paint_far_sea(c, noise, {104, 150, 176}, {58, 118, 152}, {210, 230, 238}, 0.06);
  for (int i = 0; i < 7; ++i)
    paint_gull(c, static_cast<int>(rng.range(0, W)), static_cast<int>(rng.range(40, 170)),
               {70, 76, 84});
  dither_565(c);
  return c;
}

Canvas draw_water1() {
  Canvas c(W, H, true);  // all black: the sky shows through above the surface
  SeaLook look{{{3, 1.3, 0.4}, {8, 0.9, 1.9}, {17, 0.5, 4.0}},
               {{3, 2.5, 1.0}, {7, 1.5, 2.2}},
               {156, 214, 224},
               {236, 246, 248},
               {46, 134, 164},
               {16, 52, 92},
               1.0,
               0.12,
               {214, 198, 152},
               {160, 140, 104},
               {52, 112, 66},
               {104, 112, 104},
               17};
  paint_sea(c, look);
  dither_565(c);
  return c;
}

namespace {

// WCAG relative luminance of a colour (0 black .. 1 white).
double relative_luminance(Colour c) {
  auto linear = [](int v) {
    const double u = v / 255.0;
    return u <= 0.04045 ? u / 12.92 : std::pow((u + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

// Where the story, briefings, victory and score table put their lines, in
// frame pixels, and how dark the picture must be there. Red text (the title,
// "CONTROLS:", the victory line, the player's score) and teal text fall in
// the middle, which stays at or under 0.005 of white: red reads at 4.7:1,
// teal at 5.4:1, white at 19:1. The heading and the "Press [SPACE]" corner
// carry white alone and only need the view dimmed to a tenth of white.
constexpr double UNDER_RED = 0.005;
constexpr double UNDER_WHITE = 0.10;

// Rows y0..y1 whose text runs from x0 to x1 (0 and W: from the screen's edge).
struct TextBand {
  int y0, y1, x0, x1;
};

struct TextArea {
  std::vector<TextBand> bands;
  double luminance;  // the most any pixel of a band may have
};

const TextArea TEXT_AREAS[] = {
    {{{0, 30, 0, 264}}, UNDER_WHITE},  // the briefings' heading
    // The table (x 312 to 492 from row 78), the title, story and victory
    // lines (to x 566, rows 98 to 218) and the controls (rows 258 to 378).
    {{{78, 98, 0, 492}, {98, 218, 0, 566}, {218, 378, 0, 492}}, UNDER_RED},
    {{{456, H, 461, W}}, UNDER_WHITE},  // "Press [SPACE] to ..."
};

constexpr int SIDE_FADE = 64;  // columns over which the darkening fades out sideways
constexpr int EDGE_FADE = 10;  // rows over which it fades out above and below (each way)
constexpr int SLOPE = 28;      // rows over which the right edge moves between bands

// Blue-black the picture fades into behind the text.
constexpr Colour DUSK{0, 4, 14};

// The least share of DUSK that brings `c` down to `limit`.
double dusk_needed(Colour c, double limit) {
  if (relative_luminance(c) <= limit) return 0;
  double lo = 0, hi = 1;
  for (int step = 0; step < 24; ++step) {
    const double t = (lo + hi) / 2;
    (relative_luminance(mix(c, DUSK, t)) <= limit ? hi : lo) = t;
  }
  return hi;
}

// Each value of `v` replaced by the largest within r places, then by the
// mean within r places: nothing drops under what it was, and steps become
// slopes 2 r long.
std::vector<double> widen_and_soften(const std::vector<double>& v, int r) {
  const int n = static_cast<int>(v.size());
  std::vector<double> wide(v.size()), out(v.size());
  for (int i = 0; i < n; ++i) {
    double m = v[static_cast<size_t>(i)];
    for (int k = std::max(0, i - r); k <= std::min(n - 1, i + r); ++k)
      m = std::max(m, v[static_cast<size_t>(k)]);
    wide[static_cast<size_t>(i)] = m;
  }
  for (int i = 0; i < n; ++i) {
    double sum = 0;
    int count = 0;
    for (int k = std::max(0, i - r); k <= std::min(n - 1, i + r); ++k) {
      sum += wide[static_cast<size_t>(k)];
      ++count;
    }
    out[static_cast<size_t>(i)] = sum / count;
  }
  return out;
}

// Darkens `c` behind one text area: every row of a band as dark as its
// brightest pixel needs, the darkness fading out over EDGE_FADE rows above
// and below and SIDE_FADE columns beside, with no frame and no step.
void darken_behind(Canvas& c, const TextArea& area) {
  std::vector<double> need(H, 0.0), left(H, 0.0), right(H, 0.0);
  for (const TextBand& b : area.bands)
    for (int y = b.y0; y < b.y1; ++y) {
      double& n = need[static_cast<size_t>(y)];
      for (int x = b.x0; x < b.x1; ++x) n = std::max(n, dusk_needed(c.get(x, y), area.luminance));
      // Measured from the far side, so that widening moves both edges out.
      left[static_cast<size_t>(y)] = W - b.x0;
      right[static_cast<size_t>(y)] = b.x1;
    }
  need = widen_and_soften(need, EDGE_FADE);
  left = widen_and_soften(left, SLOPE);
  right = widen_and_soften(right, SLOPE);
  for (int y = 0; y < H; ++y) {
    const double n = need[static_cast<size_t>(y)];
    if (n <= 0) continue;
    const double x0 = W - left[static_cast<size_t>(y)], x1 = right[static_cast<size_t>(y)];
    for (int x = 0; x < W; ++x) {
      const double outside = std::max({0.0, x0 - x - 0.5, x + 0.5 - x1});
      const double t = n * (1 - smoothstep(0, SIDE_FADE, outside));
      if (t > 0) c.set(x, y, mix(c.get(x, y), DUSK, t));
    }
  }
}

}  // namespace

Canvas draw_water2() {
  Canvas c(W, H);
  const PeriodicNoise noise(202, W);
  // A calm, sunny morning over the harbour: clear sky warming toward the
  // hills, the fleet at anchor along the far side, still water with the sun's
  // glitter. The lines of the story, briefings and score table are read over
  // a soft darkening of the sky where they go; the fleet lies whole below it.
  constexpr int SHORE = 448;  // the far waterline of the harbour
  paint_gradient(c,
                 {{0, {74, 132, 204}},
                  {140, {112, 166, 222}},
                  {300, {168, 200, 228}},
                  {400, {232, 222, 200}},
                  {SHORE, {248, 230, 196}}},
                 0, SHORE);
  // The morning sun high in the east, in the clear corner above the text.
  c.glow(572, 46, 150, 130, {255, 244, 214}, 0.45);
  c.glow(572, 46, 36, 36, {255, 250, 232}, 0.7);
  c.fill_ellipse(572, 46, 14, 14, {255, 253, 238});
  // Fair-weather cumulus, lit warm on their sunward side: a row high up, and
  // a lower bank along the right, clear of the lines.
  Rng rng(21);
  const CloudLook morning{{255, 250, 240}, {178, 190, 214}, 0.95};
  for (int i = 0; i < 4; ++i)
    paint_cumulus(c, rng, 300 + i * 80 + rng.range(-20, 20), rng.range(58, 70), rng.range(40, 70),
                  rng.range(14, 22), morning);
  for (int i = 0; i < 3; ++i)
    paint_cumulus(c, rng, 590 + rng.range(-15, 15), 160 + i * 70 + rng.range(-8, 8),
                  rng.range(30, 46), rng.range(10, 16), morning);
  for (int i = 0; i < 6; ++i)
    paint_streak(c, rng.range(0, W), rng.range(380, 410), rng.range(80, 160), 3, {252, 236, 214},
                 0.5);
  // Green hills behind the harbour, hazed by distance, then a nearer ridge.
  for (int x = 0; x < W; ++x) {
    const int far_top = SHORE - static_cast<int>(16 + 30 * noise.fractal(x, 0, 128, 4));
    for (int y = far_top; y < SHORE; ++y)
      c.set(x, y, mix({128, 156, 150}, {170, 190, 180}, (y - far_top) / 46.0));
    const int near_top = SHORE - static_cast<int>(4 + 12 * noise.fractal(x, 9, 64, 4));
    for (int y = near_top; y < SHORE; ++y)
      c.set(x, y, mix({74, 116, 84}, {104, 138, 102}, noise.value(x, y * 3.0, 8)));
  }
  // The fleet at anchor: grey hulls and masts in the morning light, the
  // tallest mast tops at row 403, clear of the darkening above.
  const Colour grey{112, 120, 132}, lights{236, 226, 180};
  paint_battleship(c, 40, SHORE, 120, grey, lights);
  paint_battleship(c, 250, SHORE + 1, 136, grey, lights);
  paint_battleship(c, 470, SHORE, 110, grey, lights);
  // Still water: the sky's colour near the shore, deeper blue toward us, the
  // ships' reflections and the sun's glitter.
  for (int y = SHORE; y < H; ++y) {
    const double t = (y - SHORE) / static_cast<double>(H - SHORE);
    for (int x = 0; x < W; ++x) {
      Colour col = mix({120, 170, 200}, {46, 104, 150}, std::pow(t, 0.7));
      const Colour above = c.get(x, 2 * SHORE - y - 1);
      if (y - SHORE < 20) col = mix(col, above, 0.35 * (1 - (y - SHORE) / 20.0));
      const double ripple = noise.value(x, y * 5.0, 16);
      col = mix(col, {160, 200, 222}, 0.5 * smoothstep(0.6, 0.9, ripple));
      const double path = std::exp(-std::pow((x - 572) / (14.0 + 50 * t), 2));
      if (noise.value(x, y * 3.0, 4) > 0.66) col = mix(col, {255, 248, 220}, 0.8 * path);
      c.set(x, y, col);
    }
  }
  for (int i = 0; i < 7; ++i)
    paint_gull(c, static_cast<int>(rng.range(400, 620)), static_cast<int>(rng.range(12, 70)),
               {60, 70, 86});
  // Dusk behind the lines, fading out around them.
  for (const TextArea& area : TEXT_AREAS) darken_behind(c, area);
  dither_565(c);
  return c;
}

Canvas draw_water3() {
  Canvas c(W, H, true);
  const PeriodicNoise noise(303, W);
  // Sunset: warm toward the horizon, deep violet above.
  paint_gradient(c,
                 {{0, {120, 92, 142}},
                  {60, {132, 96, 148}},
                  {130, {196, 118, 126}},
                  {180, {236, 146, 94}},
                  {HORIZON, {252, 186, 104}}},
                 0, HORIZON);
  // The sun has just gone down: its afterglow lies evenly along the horizon.
  paint_row_glow(c, HORIZON, 80, {255, 206, 136}, 0.45);
  paint_row_glow(c, HORIZON, 20, {255, 230, 170}, 0.4);
  // Long streaks of cloud, dark against the glow with lit undersides.
  Rng rng(31);
  for (int i = 0; i < 14; ++i) {
    const double cx = rng.range(0, W), cy = rng.range(120, 200), len = rng.range(60, 170);
    paint_streak(c, cx, cy, len, rng.range(3, 6), {126, 78, 104}, 0.75);
    paint_streak(c, cx + 4, cy + 2, len * 0.8, 2, {255, 170, 110}, 0.5);
  }
  // A deck of high cloud lit rose and gold by the low sun along the top edge.
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < W; ++x) {
      const double edge = 30 + 22 * noise.fractal(x, 0, 64, 4);
      const double v = smoothstep(edge + 1.2, edge - 1.2, y);
      const double light = noise.fractal(x, y * 1.8, 32, 4);
      Colour col = mix({208, 140, 136}, {250, 206, 164}, smoothstep(0.3, 0.75, light));
      // The low sun lights the underside of the deck along its ragged edge.
      col = mix(col, {255, 196, 140}, smoothstep(edge - 6, edge - 1, y) * 0.6);
      c.blend(x, y, col, v);
    }
  }
  paint_island(c, noise, 120, 110, 22, {84, 56, 92}, {150, 96, 118});
  for (int i = 0; i < 5; ++i)
    paint_gull(c, static_cast<int>(rng.range(0, W)), static_cast<int>(rng.range(80, 180)),
               {70, 46, 70});
  paint_far_sea(c, noise, {214, 146, 110}, {120, 92, 116}, {255, 214, 150}, 0.05);
  SeaLook look{{{4, 1.4, 2.0}, {9, 0.8, 0.3}, {19, 0.45, 5.1}},
               {{2, 2.5, 4.0}, {9, 1.4, 0.7}},
               {214, 160, 136},
               {250, 226, 200},
               {70, 96, 130},
               {24, 32, 66},
               0.8,
               0.12,
               {194, 164, 128},
               {140, 112, 92},
               {48, 72, 66},
               {96, 86, 98},
               37};
  paint_sea(c, look);
  dither_565(c);
  return c;
}

Canvas draw_water4() {
  Canvas c(W, H, true);
  const PeriodicNoise noise(404, W);
  // Storm: a lighter overcast overhead, a dark squall line toward the horizon.
  for (int y = 0; y < HORIZON; ++y) {
    const Colour base = gradient({{0, {184, 190, 196}},
                                  {40, {160, 168, 176}},
                                  {120, {104, 114, 126}},
                                  {HORIZON, {70, 80, 92}}},
                                 y);
    for (int x = 0; x < W; ++x) {
      const double cloud = noise.fractal(x, y * 1.6, 128, 6);
      const double f = 0.78 + 0.42 * cloud;
      c.set(x, y, shade(base, std::min(f, 1.12)));
    }
  }
  // Dark ragged scud driving under the overcast.
  Rng rng(41);
  for (int y = 70; y < HORIZON; ++y) {
    const double band = std::exp(-std::pow((y - 150) / 45.0, 2));
    for (int x = 0; x < W; ++x) {
      const double d = noise.fractal(x * 1.0, y * 2.6, 128, 6) * band;
      const double lit = noise.value(x, y * 2.0, 16);
      c.blend(x, y, mix({54, 60, 70}, {96, 104, 116}, lit * 0.6), smoothstep(0.38, 0.5, d));
    }
  }
  // Lightning flickering inside the clouds far off: soft glows lighting the
  // cloud base from within, never a sharp bolt that the scrolling would show
  // frozen in place.
  for (int i = 0; i < 4; ++i) {
    const double x = 80 + i * 160 + rng.range(-30, 30), y = rng.range(110, 170);
    c.glow(x, y, rng.range(40, 70), rng.range(22, 34), {196, 200, 232}, rng.range(0.12, 0.2));
  }
  // Rain in drifting curtains, driven by the wind toward the right, the way
  // the picture scrolls: fine, faint streaks slanting down to the right, so
  // that the sideways drift reads as the wind carrying them.
  for (int i = 0; i < 2600; ++i) {
    const double x = rng.range(0, W), y = rng.range(40, HORIZON + 10), len = rng.range(8, 18);
    const double curtain = smoothstep(0.35, 0.7, noise.fractal(x - 0.6 * y, 0, 64, 3));
    if (rng.uniform() > 0.25 + 0.75 * curtain) continue;
    for (int k = 0; k < len; ++k)
      c.blend(static_cast<int>(x + k * 0.6), static_cast<int>(y + k), {190, 198, 210}, 0.14);
  }
  paint_far_sea(c, noise, {86, 98, 104}, {52, 70, 74}, {196, 206, 206}, 0.1);
  SeaLook look{{{3, 1.9, 5.2}, {7, 1.3, 0.8}, {13, 0.8, 2.6}, {29, 0.45, 1.1}},
               {{3, 2.0, 2.6}, {8, 1.6, 5.5}},
               {150, 170, 170},
               {230, 236, 236},
               {56, 88, 92},
               {20, 38, 46},
               0.35,
               0.3,
               {176, 168, 146},
               {124, 116, 98},
               {44, 70, 56},
               {92, 96, 92},
               47};
  paint_sea(c, look);
  dither_565(c);
  return c;
}

Canvas draw_gameover() {
  Canvas c(W, H);  // black everywhere: the last frame of play shows through
  // A banner across the lower middle, under the sinking destroyer, dithered
  // so that half of it lets the frame below show: the look of a translucent
  // band with a single colour key.
  const int top = 252, bottom = 356;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < W; ++x)
      if ((x + y) % 2 == 0) c.set(x, y, {20, 22, 40});
  for (int x = 0; x < W; ++x) {
    c.set(x, top, {212, 170, 70});
    c.set(x, top + 3, {150, 118, 50});
    c.set(x, bottom - 1, {212, 170, 70});
    c.set(x, bottom - 4, {150, 118, 50});
  }
  // The letters: solid blocks merged into strokes, lit from the top left, with
  // a deep red drop shadow (black would be the colour key).
  const std::string text = "GAME OVER";
  const int block = 10;
  const int x0 = (W - block_text_width(text, block)) / 2;
  const int y0 = (top + bottom) / 2 - 7 * block / 2;
  Canvas letters(W, H);
  for_each_block(text, x0, y0, block, [&](int x, int y) {
    letters.fill_rect(x, y, x + block, y + block, {255, 255, 255});
  });
  auto solid = [&](int x, int y) { return !letters.is_transparent(x, y); };
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (solid(x - 5, y - 5) && !solid(x, y)) c.set(x, y, {64, 12, 14});
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      if (!solid(x, y)) continue;
      const double t = static_cast<double>(y - y0) / (7 * block);
      Colour col = mix({250, 96, 56}, {176, 22, 26}, t);
      if (!solid(x - 2, y) || !solid(x, y - 2)) col = {255, 178, 130};
      if (!solid(x + 2, y) || !solid(x, y + 2)) col = {112, 14, 18};
      c.set(x, y, col);
    }
  }
  dither_565(c);
  return c;
}

}  // namespace assets
