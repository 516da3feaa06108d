// Fire, smoke, bubbles and placement helpers shared by the sprite pictures.
#include "tools/assets/sprite_kit.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace assets {

// Turns the pivot with a pose at the origin to see where it lands, then sets the offset that
// carries it back and adds the shift. At angle 0 the turned pivot equals the pivot, so only the
// shift remains.
Pose pivot_pose(Point pivot, double angle, Point shift) {
  Pose p{0, 0, angle, 1};
  const Point turned = p.apply(pivot);
  p.x = pivot.x - turned.x + shift.x;
  p.y = pivot.y - turned.y + shift.y;
  return p;
}

void tint_below(Canvas& c, double row, Colour tint, double amount) {
  // Rounding up starts at the first whole row not above `row`: 4.2 starts at row 5. A negative row
  // starts at 0.
  for (int y = std::max(0, static_cast<int>(std::ceil(row))); y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x)
      if (!c.is_transparent(x, y)) c.set(x, y, mix(c.get(x, y), tint, amount));
}

namespace {

// Flames: red at the edge, orange inside, a yellow core.
const Colour FLAME_OUTER{222, 70, 28};
const Colour FLAME_MIDDLE{250, 150, 40};
const Colour FLAME_CORE{255, 236, 130};

}  // namespace

void draw_fire(Pen& pen, Rng& rng, double x0, double x1, double base_y, double height, int tongues,
               double lean) {
  struct Tongue {
    double x, h, w, sway;
  };
  // Each tongue is rolled once, before any drawing, so its three layers share one shape. The
  // height and lean arguments don't change the number of draws, so a caller reusing a seed can
  // vary them and keep the same tongues.
  std::vector<Tongue> all;
  for (int i = 0; i < tongues; ++i)
    all.push_back({rng.range(x0, x1), height * rng.range(0.45, 1.0), rng.range(1.8, 3.6),
                   rng.range(-1.5, 1.5)});
  const double scales[] = {1.0, 0.68, 0.38};
  const Colour colours[] = {FLAME_OUTER, FLAME_MIDDLE, FLAME_CORE};
  // Finishing one colour for all tongues before the next keeps a tongue's red edge from covering
  // its neighbour's core.
  for (int layer = 0; layer < 3; ++layer) {
    for (const Tongue& t : all) {
      const double h = t.h * scales[layer], w = t.w * (1.0 - 0.22 * layer);
      // The lean scales with the layer's own height: at -0.5 a 10-pixel flame tips 5 left, its
      // 3.8-pixel core 1.9.
      const double tip = t.x + t.sway + lean * h;
      pen.polygon({{t.x - w, base_y},
                   {t.x - w * 0.7, base_y - h * 0.45},
                   {tip, base_y - h},
                   {t.x + w * 0.6, base_y - h * 0.5},
                   {t.x + w, base_y}},
                  colours[layer]);
    }
  }
}

void draw_smoke(Pen& pen, Rng& rng, Point source, Point drift, int puffs, double r0, double r1,
                Colour dark, Colour light) {
  // Farthest puff first, so those nearer the source overlap the ones behind.
  for (int k = puffs - 1; k >= 0; --k) {
    // A single puff would divide by zero, so it takes r0. With six puffs from 3 to 5, k = 2 gives
    // radius 3.8.
    const double f = puffs > 1 ? static_cast<double>(k) / (puffs - 1) : 0.0;
    const double r = r0 + (r1 - r0) * f;
    const Point p{source.x + drift.x * k + rng.range(-1, 1),
                  source.y + drift.y * k + rng.range(-0.8, 0.8)};
    pen.ellipse(p.x, p.y, r, r * 0.85, dark);
    pen.ellipse(p.x - r * 0.25, p.y - r * 0.3, r * 0.6, r * 0.5, light);
  }
}

void draw_bubble(Pen& pen, Point p, double r) {
  pen.ellipse(p.x, p.y, r, r, BUBBLE);
  pen.dot({p.x - r * 0.4, p.y - r * 0.4}, FOAM);
}

void draw_blast(Pen& pen, Rng& rng, Point centre, double rx, double ry) {
  const Colour layers[] = {{138, 34, 20}, FLAME_OUTER, FLAME_MIDDLE, FLAME_CORE, {255, 250, 226}};
  const double scales[] = {1.0, 0.82, 0.62, 0.42, 0.2};
  constexpr int SPIKES = 14;
  double reach[SPIKES];
  // One set of spike lengths serves all five layers, so they nest.
  for (double& r : reach) r = rng.range(0.7, 1.15);
  for (int layer = 0; layer < 5; ++layer) {
    std::vector<Point> star;
    for (int k = 0; k < 2 * SPIKES; ++k) {
      const double a = 2 * 3.14159265358979 * k / (2 * SPIKES);
      // Even points are spike tips, odd ones the notches at 0.62, below the shortest reach of 0.7.
      const double r = scales[layer] * (k % 2 == 0 ? reach[k / 2] : 0.62);
      star.push_back({centre.x + rx * r * std::cos(a), centre.y + ry * r * std::sin(a)});
    }
    pen.polygon(star, layers[layer]);
  }
  for (int i = 0; i < 10; ++i) {
    const double a = rng.range(0, 2 * 3.14159265358979), d = rng.range(1.05, 1.35);
    const Point p{centre.x + rx * d * std::cos(a), centre.y + ry * d * std::sin(a)};
    pen.rect(p.x - 0.8, p.y - 0.8, p.x + 0.8, p.y + 0.8, {64, 58, 54});
  }
}

// `steps` must be at least 2, since the shade divides by steps - 1.
void light_from_above(Canvas& c, double top, double bottom, int steps, uint32_t seed) {
  const Colour warm{255, 236, 196}, cool{36, 52, 92};
  for (int y = 0; y < c.height(); ++y) {
    if (y < top || y > bottom) continue;
    const double u = (y - top) / std::max(1.0, bottom - top);  // 0 at the top, 1 at the bottom
    // The clamp keeps the bottom row, where u is 1, in the last step.
    const int step = std::clamp(static_cast<int>(u * steps), 0, steps - 1);
    const double s = static_cast<double>(step) / (steps - 1);  // 0 lit .. 1 shadow
    for (int x = 0; x < c.width(); ++x) {
      if (c.is_transparent(x, y)) continue;
      Colour col = c.get(x, y);
      // Five steps give warm blends of 0.22 and 0.11, an untouched middle, then cool blends of
      // 0.15 and 0.3.
      col = s < 0.5 ? mix(col, warm, 0.22 * (0.5 - s) * 2) : mix(col, cool, 0.3 * (s - 0.5) * 2);
      // Weathering: streaks of grime running down, and a few rust spots.
      const double grime = hash01(static_cast<uint32_t>(x / 2), 0, seed);
      // The hash ignores y, so a streak is two columns wide and runs the whole lit height.
      if (grime > 0.8) col = shade(col, 0.94);
      if (hash01(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed + 1) > 0.994)
        col = mix(col, {128, 72, 44}, 0.5);
      c.set(x, y, col);
    }
  }
}

}  // namespace assets
