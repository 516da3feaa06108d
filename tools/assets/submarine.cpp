// The submarine: cruising, and sinking with its bow down and air escaping.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/assets/canvas.h"
#include "tools/assets/font.h"
#include "tools/assets/noise.h"
#include "tools/assets/pictures.h"
#include "tools/assets/sprite_kit.h"

namespace assets {

namespace {

// The submarine: bow to the right, conning tower amidships.

struct SubPaint {
  Colour hull{84, 92, 102};
  Colour hull_light{146, 156, 166};
  Colour hull_dark{50, 56, 66};
  Colour tower{92, 100, 110};
  Colour detail{36, 40, 48};
  Colour number{232, 232, 226};
  Colour bronze{150, 120, 64};
};

void draw_submarine(Pen& pen, const SubPaint& p, bool damaged) {
  const std::vector<Point> hull = {{3, 18},   {12, 14.5},    {30, 12.5},  {140, 12.5}, {156, 13.5},
                                   {166, 16}, {169.5, 18.5}, {168, 20.5}, {160, 23.5}, {140, 26.5},
                                   {40, 27},  {18, 25},      {6, 21.5}};
  // Rudder, propeller and diving planes behind the hull outline.
  pen.polygon({{0.5, 14}, {5, 16.5}, {5, 24.5}, {0.5, 25}}, p.hull_dark);
  pen.ellipse(2.5, 19.5, 1.3, 3.2, p.bronze);
  pen.polygon({{6, 21}, {17, 21}, {16, 23}, {5, 23}}, p.hull_dark);
  pen.polygon(hull, p.hull);
  pen.polygon(clip_polygon_y(hull, -10, 14.6), p.hull_light);
  pen.polygon(clip_polygon_y(hull, 23.2, 40), p.hull_dark);
  pen.polygon({{148, 19}, {160, 19.4}, {158, 21.4}, {149, 21}}, p.hull_dark);
  // Limber holes along the casing.
  for (double x = 24; x < 152; x += 6) pen.rect(x, 15.6, x + 2.2, 16.8, p.detail);
  // Conning tower, periscopes and the deck gun ahead of it.
  pen.polygon({{68, 13}, {72, 4.5}, {100, 4.5}, {103, 6}, {106, 13}}, p.tower);
  pen.polygon({{71.6, 6}, {72.4, 4.5}, {100, 4.5}, {101.2, 5.2}, {101.5, 6}}, p.hull_light);
  pen.rect(74, 11.2, 104, 13, p.hull_dark);
  draw_small_digits(pen, "24", 82, 7, p.number);
  if (damaged) {
    pen.bar({86, 4.5}, {89, 1.5}, 1.0, p.detail);  // bent periscope
  } else {
    pen.bar({86, 4.5}, {86, 0}, 1.0, p.detail);
    pen.bar({92, 4.5}, {92, 1.2}, 1.0, p.detail);
  }
  pen.bar({97, 4.5}, {98.5, 0.8}, 0.8, p.detail);
  pen.rect(113, 9.5, 118, 12.6, p.tower);
  pen.bar({115, 10.4}, {126, 9.6}, 1.2, p.detail);
}

Canvas submarine_frame(double angle, int frame, bool sinking) {
  Canvas c(SUB_W, SUB_H);
  SubPaint paint;
  if (sinking) {
    paint.hull = shade(paint.hull, 0.85);
    paint.hull_light = shade(paint.hull_light, 0.8);
    paint.tower = shade(paint.tower, 0.85);
  }
  Pen pen(c, pivot_pose({85, 16}, angle));
  draw_submarine(pen, paint, sinking);
  // Rivets along the plating seams, catching the light.
  for (double x = 22; x < 150; x += 4) {
    pen.dot({x, 20.5}, shade(paint.hull_light, 0.9));
    pen.dot({x + 2, 24.5}, shade(paint.hull, 0.8));
  }
  // Panel lines across the casing.
  for (double x = 36; x < 150; x += 22) pen.line({x, 17.5}, {x, 25.5}, shade(paint.hull, 0.75));
  // Lit from the sun above, and seen through the water: a blue depth tint.
  light_from_above(c, 0, SUB_H - 4, 5, sinking ? 1300 : 1301);
  tint_below(c, 0, SEA_TINT, 0.18);
  outline(c, {28, 34, 44});
  if (sinking) {
    // Torn plating and air streaming out of it.
    const Point holes[] = {{56, 18}, {120, 19.5}, {136, 16}};
    for (const Point& h : holes) {
      pen.polygon({{h.x - 3, h.y - 1.5},
                   {h.x + 1, h.y - 2.4},
                   {h.x + 3.5, h.y},
                   {h.x + 1, h.y + 2.2},
                   {h.x - 2.5, h.y + 1.5}},
                  {30, 30, 34});
    }
    // It burns as it goes down: flames from the breach in the casing and a
    // plume of smoke and air streaming back against the fall (the wreck
    // drifts one right and two down a frame), the same size in every frame so
    // that the frames loop without a flash.
    Pen flat(c, Pose{});
    const Point behind{-1.0 / std::sqrt(5.0), -2.0 / std::sqrt(5.0)};
    const Point breach = pen.pose().apply({112, 13});
    Rng smoke_rng(1210 + frame);
    const double puff_step = 3.4;
    draw_smoke(flat, smoke_rng,
               {breach.x + behind.x * (4 + frame * 1.2), breach.y + behind.y * (4 + frame * 1.2)},
               {behind.x * puff_step * 1.6, behind.y * puff_step}, 6, 3.0, 5.0, {58, 60, 66},
               {92, 96, 104});
    // The same tongues in every frame, flickering in height and lean.
    Rng fire_rng(1220);
    const double flicker[3] = {0.0, 1.0, -0.8};
    draw_fire(flat, fire_rng, breach.x - 7, breach.x + 6, breach.y + 1, 11 + flicker[frame], 7,
              -0.5 + 0.06 * flicker[frame]);
    Rng rng(1200);
    for (int i = 0; i < 27; ++i) {
      const Point& h = holes[i % 3];
      const Point at = pen.pose().apply(h);
      const double rise = std::fmod(rng.range(0, 24) + frame * 6.0, 24.0);
      draw_bubble(flat, {at.x + rng.range(-4, 4) - rise * 0.5, at.y - 2 - rise},
                  rng.range(1.0, 2.2) + rise * 0.03);
    }
  }
  return c;
}

}  // namespace

Canvas draw_submarine1() {
  return sheet_of(SUB_W, SUB_H, 1, [](int) { return submarine_frame(0.0, 0, false); });
}

Canvas draw_submarine2() {
  // Bow down as it drifts forward and sinks, rocking a little.
  const double tilt[3] = {0.06, 0.07, 0.08};
  return sheet_of(SUB_W, SUB_H, 3, [&](int i) { return submarine_frame(tilt[i], i, true); });
}

}  // namespace assets
