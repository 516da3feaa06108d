// The destroyer's three hull pictures (intact, damaged, wrecked), and the
// window icon, which shows the destroyer on a badge.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "tools/assets/canvas.h"
#include "tools/assets/font.h"
#include "tools/assets/noise.h"
#include "tools/assets/pictures.h"
#include "tools/assets/sprite_kit.h"

namespace assets {

namespace {

// The destroyer: bow to the right, waterline on row 36, the gun house on top
// at columns 65..85 under the barrel's pivot (column 75, just above row 0).

struct ShipPaint {
  Colour hull{108, 116, 124};
  Colour hull_light{150, 158, 164};
  Colour hull_dark{62, 68, 76};
  Colour boot{34, 36, 40};
  Colour bottom{126, 58, 50};
  Colour house{152, 158, 164};
  Colour house_light{196, 200, 204};
  Colour house_dark{96, 102, 110};
  Colour glass{50, 66, 80};
  Colour funnel_cap{40, 42, 46};
  Colour rail{176, 182, 188};
  Colour number{236, 236, 230};
};

ShipPaint scorched(ShipPaint p) {
  const Colour soot{46, 42, 40};
  p.hull = mix(p.hull, soot, 0.35);
  p.hull_light = mix(p.hull_light, soot, 0.35);
  p.house = mix(p.house, soot, 0.4);
  p.house_light = mix(p.house_light, soot, 0.4);
  p.house_dark = mix(p.house_dark, soot, 0.4);
  p.rail = mix(p.rail, soot, 0.4);
  return p;
}

struct ShipParts {
  bool funnels = true;  // both funnels standing
  bool mast = true;     // foremast with the ensign
  bool aft_gun_bent = false;
};

std::vector<Point> hull_outline() {
  return {{1.5, 26.5}, {40, 25.6},  {94, 25},    {96, 22.6}, {130, 22.2}, {146, 19.6}, {141.5, 30},
          {139, 36},   {135, 40.5}, {128, 42.2}, {20, 42.2}, {9, 40},     {4.5, 36},   {2.2, 31}};
}

void draw_hull(Pen& pen, const ShipPaint& p) {
  const std::vector<Point> hull = hull_outline();
  pen.polygon(clip_polygon_y(hull, -10, WATERLINE - 1), p.hull_light);
  std::vector<Point> lower = hull;
  for (Point& q : lower) q.y += 1.2;  // leaves a lit strip along the deck edge
  pen.polygon(clip_polygon_y(lower, -10, WATERLINE - 1), p.hull);
  pen.polygon(clip_polygon_y(hull, WATERLINE - 1, WATERLINE + 1), p.boot);
  pen.polygon(clip_polygon_y(hull, WATERLINE + 1, 50), mix(p.bottom, SEA_TINT, 0.35));
  // Shadow along the lower hull side.
  pen.polygon(clip_polygon_y(hull, WATERLINE - 4, WATERLINE - 1), mix(p.hull, p.hull_dark, 0.45));
  for (double x = 100; x < 136; x += 5) pen.rect(x, 26, x + 1.2, 27.2, p.hull_dark);
  for (double x = 14; x < 92; x += 7) pen.rect(x, 28.4, x + 1.2, 29.6, p.hull_dark);
  draw_small_digits(pen, "412", 124, 25.5, p.number);
}

void draw_rails(Pen& pen, const ShipPaint& p) {
  for (double x = 3; x < 93; x += 1) {
    if (static_cast<int>(x) % 3 == 0) pen.dot({x, 24.2}, p.rail);
    pen.dot({x, 23.2}, p.rail);
  }
  for (double x = 97; x < 140; x += 1) {
    if (static_cast<int>(x) % 3 == 0) pen.dot({x, 21.6 - (x - 97) * 0.03}, p.rail);
    pen.dot({x, 20.6 - (x - 97) * 0.03}, p.rail);
  }
}

// A gun house: flat top, sloped face toward `facing` (+1 right, -1 left).
void draw_gun_house(Pen& pen, const ShipPaint& p, double x0, double x1, double top, double bottom,
                    int facing) {
  const double slope = (x1 - x0) * 0.18;
  std::vector<Point> shape;
  if (facing > 0) {
    shape = {{x0, bottom},
             {x0, top + 1.5},
             {x0 + 1.5, top},
             {x1 - slope, top},
             {x1, top + (bottom - top) * 0.55},
             {x1, bottom}};
  } else {
    shape = {{x1, bottom},
             {x1, top + 1.5},
             {x1 - 1.5, top},
             {x0 + slope, top},
             {x0, top + (bottom - top) * 0.55},
             {x0, bottom}};
  }
  pen.polygon(shape, p.house);
  pen.rect(x0 + 1.5, top, x1 - slope, top + 1.1, p.house_light);
  pen.rect(x0, bottom - 1.3, x1, bottom, p.house_dark);
}

void draw_funnel(Pen& pen, const ShipPaint& p, double x0, double x1, double top, double base) {
  const double rake = 2.5;  // raked aft
  pen.polygon({{x0, base}, {x1, base}, {x1 - rake, top}, {x0 - rake, top}}, p.house);
  pen.polygon({{x1 - 2, base}, {x1, base}, {x1 - rake, top}, {x1 - rake - 2, top}}, p.house_dark);
  pen.polygon({{x0 - rake + 0.2, top + 2.4},
               {x1 - rake + 0.2, top + 2.4},
               {x1 - rake, top},
               {x0 - rake, top}},
              p.funnel_cap);
}

// The ensign at the foremast head, flying aft; it ripples from frame to frame.
void draw_flag(Pen& pen, int frame) {
  const Colour red{196, 36, 40}, white{236, 236, 232}, blue{36, 52, 124};
  for (int i = 0; i < 9; ++i) {
    const double u = 111 - i;  // from the hoist at the mast toward the fly
    const double wave = 0.9 * std::sin(i * 0.9 - frame * 2.1) * (i / 8.0);
    for (int j = 0; j < 6; ++j) {
      Colour col = (j % 2 == 0) ? red : white;
      if (i < 4 && j < 3) col = blue;
      pen.dot({u + 0.5, 0.5 + j + wave}, col);
    }
  }
}

void draw_superstructure(Pen& pen, const ShipPaint& p, const ShipParts& parts, int frame) {
  // Stern: depth charge racks and the aft deckhouse with its gun aimed aft.
  pen.rect(3, 22.5, 9, 25.5, p.house_dark);
  for (double x = 3.5; x < 9; x += 2.2) pen.ellipse(x + 0.8, 23.6, 0.9, 1.1, {70, 74, 64});
  pen.rect(13, 20.5, 34, 25.5, p.house);
  pen.rect(13, 20.5, 34, 21.6, p.house_light);
  for (double x = 16; x < 33; x += 4) pen.rect(x, 22.6, x + 1.1, 23.8, p.house_dark);
  draw_gun_house(pen, p, 16, 28, 15.5, 20.5, -1);
  if (parts.aft_gun_bent) {
    pen.bar({17, 18}, {9, 21.5}, 1.4, p.house_dark);
  } else {
    pen.bar({17, 17.8}, {7, 17.8}, 1.4, p.house_dark);
  }
  // Funnels.
  if (parts.funnels) {
    draw_funnel(pen, p, 38, 46, 8, 25.5);
    draw_funnel(pen, p, 50, 58, 7, 25.5);
  } else {
    pen.rect(37, 20, 46, 25.5, mix(p.house_dark, {40, 36, 34}, 0.5));
    pen.polygon({{49, 25.5}, {58, 25.5}, {57, 18}, {54, 21}, {51, 16.5}},
                mix(p.house_dark, {40, 36, 34}, 0.5));
  }
  // Midships deckhouse carrying the main gun; the gun house's top is row 0.
  pen.rect(60, 13, 92, 25.5, p.house);
  pen.rect(60, 13, 92, 14.2, p.house_light);
  pen.rect(60, 23.6, 92, 25.5, p.house_dark);
  for (double x = 63; x < 91; x += 5) pen.ellipse(x, 18.5, 0.8, 0.8, p.house_dark);
  pen.rect(67, 8.5, 83, 13, p.house_dark);  // barbette
  draw_gun_house(pen, p, 65, 85, 0, 9, 1);
  pen.rect(69, 2.6, 81, 3.6, mix(p.house, p.house_dark, 0.5));  // sighting slit
  // Bridge, director and foremast.
  pen.rect(94, 14, 117, 23, p.house);
  pen.rect(96, 8, 118, 14.5, p.house);
  pen.rect(96, 8, 118, 9.1, p.house_light);
  for (double x = 98; x < 117; x += 3) pen.rect(x, 10.2, x + 2, 12.2, p.glass);
  pen.rect(94, 21.5, 117, 23, p.house_dark);
  pen.rect(100, 4, 110, 8, p.house_dark);
  pen.rect(98, 4.5, 112, 5.6, p.house);
  if (parts.mast) {
    pen.bar({112.5, 8}, {112.5, 0}, 1.2, p.house_dark);
    pen.bar({109, 2.2}, {116, 2.2}, 0.9, p.house_dark);
    draw_flag(pen, frame);
  }
  // Forward gun on the forecastle, aimed ahead.
  draw_gun_house(pen, p, 120, 130, 15, 21.5, 1);
  pen.bar({128, 17.3}, {139, 17.3}, 1.4, p.house_dark);
}

// The bow wave and wake of a ship under way; they change every frame.
void draw_bow_wave(Pen& pen, int frame) {
  Rng rng(500 + frame);
  const double h = 1.5 + frame * 1.2;
  pen.polygon({{127, WATERLINE + 1.5},
               {133, WATERLINE - 2},
               {138, WATERLINE - 3.5 - h},
               {142, WATERLINE - 4 - h},
               {145.5, WATERLINE - 2},
               {146, WATERLINE + 1.5}},
              FOAM_SHADE);
  pen.polygon({{132, WATERLINE},
               {137.5, WATERLINE - 2.8 - h},
               {141.5, WATERLINE - 3.2 - h},
               {145, WATERLINE - 1},
               {145, WATERLINE + 0.5}},
              FOAM);
  for (int i = 0; i < 7; ++i)
    pen.dot({rng.range(139, 146), WATERLINE - 4 - h - rng.range(0, 3)}, FOAM);
  // The wash along the hull and the churned wake astern.
  for (double x = 20; x < 128; x += 1)
    if (hash01(static_cast<uint32_t>(x), frame, 9) < 0.45)
      pen.dot({x, WATERLINE - 0.5}, FOAM_SHADE);
  for (int i = 0; i < 9; ++i) {
    const double x = rng.range(0, 14), r = rng.range(1.0, 2.4);
    pen.ellipse(x, WATERLINE + rng.range(-1.5, 0.5), r * 1.6, r * 0.8, i % 2 ? FOAM : FOAM_SHADE);
  }
}

// Thin grey smoke from the funnels of a ship steaming ahead, blown aft.
void draw_funnel_smoke(Pen& pen, int frame) {
  for (double top_x : {41.5, 53.5}) {
    for (int k = 0; k < 4; ++k) {
      const double x = top_x - 2 - k * 6 - frame * 2.0;
      const double y = 5.5 - k * 1.2 - frame * 0.4;
      const double r = 1.5 + k * 0.45;
      pen.ellipse(x, y, r * 1.3, r, k < 2 ? Colour{186, 186, 184} : Colour{204, 204, 202});
    }
  }
}

Canvas ship_frame(const ShipPaint& paint, const ShipParts& parts, int frame) {
  Canvas c(SHIP_W, SHIP_H);
  Pen pen(c, Pose{});
  draw_hull(pen, paint);
  draw_superstructure(pen, paint, parts, frame);
  draw_rails(pen, paint);
  // The sun overhead: upper works lit warm, the lower hull in cool shadow.
  light_from_above(c, 0, WATERLINE, 5, 950);
  // Below the waterline the hull is seen through the sea: mostly sea-coloured,
  // deeper rows more so, so that the ship sits in the water.
  tint_below(c, WATERLINE + 1, SEA_TINT, 0.45);
  tint_below(c, WATERLINE + 3, SEA_TINT, 0.35);
  return c;
}

Canvas boat1_frame(int frame) {
  Canvas c = ship_frame(ShipPaint{}, ShipParts{}, frame);
  Pen pen(c, Pose{});
  draw_funnel_smoke(pen, frame);
  draw_bow_wave(pen, frame);
  return c;
}

// Damage from a falling plane: a torn hull side aft, the aft deckhouse on fire
// and black smoke rising from it. The hull stands still, so only the picture
// of frame 1 is ever shown; the other two differ only in their flames.
Canvas boat2_frame(int frame) {
  ShipPaint paint;
  ShipParts parts;
  parts.aft_gun_bent = true;
  Canvas c = ship_frame(paint, parts, frame);
  Pen pen(c, Pose{});
  Rng rng(700 + frame);
  // Soot streaks and a torn hole in the side, glowing inside.
  pen.polygon({{14, 26}, {44, 25.6}, {40, 29}, {30, 33}, {18, 31}},
              mix(paint.hull, {40, 38, 36}, 0.55));
  pen.polygon({{24, 26},
               {27, 27.5},
               {30, 25.8},
               {32, 28},
               {36, 27},
               {34, 30.5},
               {36, 33.2},
               {31, 32},
               {28, 34},
               {26, 31},
               {22.5, 30}},
              {40, 32, 30});
  for (const Point& ember :
       {Point{27.5, 29.5}, Point{30.5, 30.5}, Point{32.5, 29.2}, Point{29, 31.5}})
    pen.dot(ember, {250, 150, 50});
  // Black smoke from the fire, blown aft and up.
  draw_smoke(pen, rng, {26, 10}, {-5.0, -1.4}, 7, 3.2, 6.0, {52, 50, 50}, {80, 78, 76});
  draw_fire(pen, rng, 12, 36, 21, 12 + frame, 9);
  draw_fire(pen, rng, 25, 35, 30, 5, 3);
  draw_funnel_smoke(pen, frame);
  return c;
}

// The ship after the second strike: broken in two amidships and settling, the
// funnels and mast gone, burning along its length under a pall of black
// smoke. The gun house still stands where the barrel is drawn.
Canvas boat3_frame(int frame) {
  const ShipPaint paint = scorched(ShipPaint{});
  ShipParts parts;
  parts.funnels = false;
  parts.mast = false;
  parts.aft_gun_bent = true;
  const Point pivot{52, WATERLINE};
  Canvas stern(SHIP_W, SHIP_H), bow(SHIP_W, SHIP_H);
  {
    Pen pen(stern, pivot_pose(pivot, 0.13, {0, 4.5}));
    draw_hull(pen, paint);
    draw_superstructure(pen, paint, parts, frame);
  }
  {
    Pen pen(bow, pivot_pose(pivot, -0.04, {0, 0.8}));  // keeps the gun house on row 0
    draw_hull(pen, paint);
    draw_superstructure(pen, paint, parts, frame);
  }
  Canvas c(SHIP_W, SHIP_H);
  for (int y = 0; y < SHIP_H; ++y) {
    for (int x = 0; x < SHIP_W; ++x) {
      if (x < 50 && !stern.is_transparent(x, y)) c.set(x, y, stern.get(x, y));
      if (x >= 54 && !bow.is_transparent(x, y)) c.set(x, y, bow.get(x, y));
    }
  }
  tint_below(c, WATERLINE + 1, SEA_TINT, 0.35);
  Pen pen(c, Pose{});
  Rng rng(900 + frame);
  // Torn plating bridging the break.
  pen.polygon({{47, 37}, {48.5, 29}, {50.5, 31.5}, {52, 26}, {53.5, 30}, {56, 27.5}, {56.5, 37}},
              {58, 50, 46});
  pen.polygon({{49.5, 36}, {50.5, 32}, {52, 33.5}, {53.5, 31}, {54.5, 36}}, {232, 120, 40});
  // Water pouring into the break and foam around the settling hull.
  for (int i = 0; i < 14; ++i) {
    const double x = rng.range(0, SHIP_W), r = rng.range(1.2, 2.8);
    pen.ellipse(x, WATERLINE + rng.range(-1, 0.5), r * 1.8, r * 0.7, i % 2 ? FOAM : FOAM_SHADE);
  }
  draw_smoke(pen, rng, {46, 12}, {-7.5, -1.8}, 7, 4.0, 7.5, {44, 42, 42}, {66, 62, 60});
  draw_smoke(pen, rng, {104, 10}, {-6, -1.5}, 4, 3.0, 4.5, {56, 54, 52}, {78, 74, 72});
  draw_fire(pen, rng, 40, 64, 30, 20, 12);
  draw_fire(pen, rng, 10, 34, 27, 11, 6);
  draw_fire(pen, rng, 92, 118, 22, 10, 6);
  return c;
}

}  // namespace

Canvas draw_boat1() {
  return sheet_of(SHIP_W, SHIP_H, 3, boat1_frame);
}
Canvas draw_boat2() {
  return sheet_of(SHIP_W, SHIP_H, 3, boat2_frame);
}
Canvas draw_boat3() {
  return sheet_of(SHIP_W, SHIP_H, 3, boat3_frame);
}

Canvas draw_icon() {
  Canvas c(64, 64);
  // Badge: gold rim, sky over sea, the destroyer on the waterline.
  c.fill_ellipse(32, 32, 31.5, 31.5, {206, 164, 64});
  c.fill_ellipse(32, 32, 29, 29, {30, 44, 84});
  Canvas inner(64, 64);
  inner.fill_ellipse(32, 32, 27, 27, {132, 184, 226});
  for (int y = 38; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      if (!inner.is_transparent(x, y))
        inner.set(x, y, mix({52, 124, 164}, {24, 60, 104}, (y - 38) / 24.0));
  c.draw(inner, 0, 0);
  Canvas ship(64, 64);
  Pen pen(ship, Pose{32 - 73 * 0.36, 38 - WATERLINE * 0.36, 0, 0.36});
  ShipPaint paint;
  paint.hull = {86, 94, 104};
  draw_hull(pen, paint);
  draw_superstructure(pen, paint, ShipParts{}, 1);
  c.draw(ship, 0, 0);
  for (int x = 12; x < 52; ++x)
    if (hash01(x, 3, 3) < 0.5 && !c.is_transparent(x, 38)) c.set(x, 38, FOAM);
  return c;
}

}  // namespace assets
