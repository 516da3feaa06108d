// The fighter plane: flying, burning and going down, and wrecked in the sea.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "tools/assets/canvas.h"
#include "tools/assets/noise.h"
#include "tools/assets/pictures.h"
#include "tools/assets/sprite_kit.h"

namespace assets {

namespace {

constexpr double PI = std::numbers::pi;

// The fighter: nose to the right, seen from the side and a little below so the
// near wing shows with its red disc.

struct PlanePaint {
  Colour top{66, 88, 58};
  Colour top_light{96, 122, 82};
  Colour under{178, 178, 160};
  Colour cowling{42, 44, 44};
  Colour glass{150, 186, 200};
  Colour frame{64, 72, 72};
  Colour roundel{204, 30, 34};
  Colour roundel_rim{236, 236, 228};
  Colour metal{176, 176, 170};
};

PlanePaint damaged_paint(PlanePaint p) {
  const Colour soot{50, 46, 42};
  p.top = mix(p.top, soot, 0.3);
  p.top_light = mix(p.top_light, soot, 0.3);
  p.under = mix(p.under, soot, 0.3);
  return p;
}

enum class Prop { Spinning, Blades };

void draw_plane(Pen& pen, const PlanePaint& p, Prop prop, double prop_angle) {
  // Tailplane behind the fuselage, seen edge-on.
  pen.polygon({{-38, -0.8}, {-27, -1.4}, {-26, 1.2}, {-36, 2.0}}, mix(p.under, p.top, 0.4));
  // Fuselage: light underside, dark green top, black cowling.
  const std::vector<Point> top_line = {{-39, -3},  {-30, -3.2}, {-12, -4.2}, {2, -5.2},
                                       {24, -5.4}, {30, -5.2},  {33, -4.2}};
  const std::vector<Point> bottom_line = {{33, 4.2}, {30, 5.2},  {24, 5.8}, {8, 6},
                                          {-8, 4.8}, {-24, 2.4}, {-39, 0.5}};
  std::vector<Point> body = top_line;
  body.insert(body.end(), bottom_line.begin(), bottom_line.end());
  pen.polygon(body, p.under);
  std::vector<Point> upper = top_line;
  for (const Point& q :
       {Point{33, -0.8}, Point{24, -0.2}, Point{0, -0.4}, Point{-24, -0.9}, Point{-39, -1.6}})
    upper.push_back(q);
  pen.polygon(upper, p.top);
  pen.polygon({{-30, -3.2}, {-12, -4.2}, {2, -5.2}, {2, -4.1}, {-12, -3.2}, {-30, -2.3}},
              p.top_light);
  // Tail fin and rudder.
  pen.polygon({{-39, -3}, {-37.5, -14.5}, {-33, -15.5}, {-30, -11}, {-27, -3.6}}, p.top);
  pen.polygon({{-37.4, -13}, {-36.8, -14.3}, {-33.4, -15}, {-32, -13}}, p.top_light);
  pen.line({-35, -13.5}, {-36.5, -3}, shade(p.top, 0.7));
  // Cowling, exhausts, spinner and propeller.
  pen.polygon({{24, -5.4}, {30, -5.2}, {33, -4.2}, {33, 4.2}, {30, 5.2}, {24, 5.8}}, p.cowling);
  pen.rect(25, -4.6, 32, -3.6, mix(p.cowling, p.metal, 0.35));
  pen.rect(26, 2.2, 28, 3.2, {110, 70, 50});
  pen.ellipse(35, 0, 2.6, 3.2, p.metal);
  if (prop == Prop::Spinning) {
    // The blur of the turning blades: a thin disc seen edge-on, every other
    // pixel left out so the sky shows through it.
    for (int y = -12; y <= 12; ++y) {
      const double x = 37.4 + 1.2 * (1.0 - std::abs(y) / 12.0);
      if ((y + 12) % 2 == 0) pen.dot({x, y + 0.5}, {214, 214, 206});
      if (std::abs(y) < 9 && (y + 12) % 2 == 1) pen.dot({x - 1.0, y + 0.5}, {188, 188, 180});
    }
  } else {
    for (double a : {prop_angle, prop_angle + PI}) {
      pen.bar({36.5, 0}, {36.5 + 1.5 * std::cos(a), 11 * std::sin(a)}, 1.6, {90, 84, 76});
    }
  }
  // Canopy with its frames and the pilot.
  pen.polygon({{4, -5.2}, {8, -9.6}, {20, -9.6}, {23, -5.4}}, p.glass);
  pen.ellipse(13, -7.4, 1.6, 1.6, {70, 58, 46});
  for (double x : {9.0, 14.5, 19.5}) pen.line({x, -9.4}, {x - 0.6, -5.6}, p.frame);
  pen.dot({10.5, -8.8}, {236, 246, 250});
  // Aerial mast behind the canopy.
  pen.bar({0, -5}, {-1.6, -9.5}, 1.0, p.frame);
  // The near wing from below, with the red disc; a disc on the fuselage too.
  pen.polygon({{-6, 3.6}, {18, 4.0}, {14.5, 12.6}, {0.5, 12.6}}, p.under);
  pen.polygon({{-6, 3.6}, {18, 4.0}, {17.5, 5.2}, {-5.5, 4.9}}, mix(p.under, {255, 255, 255}, 0.4));
  pen.ellipse(8, 9, 4.6, 2.6, p.roundel_rim);
  pen.ellipse(8, 9, 3.6, 1.9, p.roundel);
  pen.ellipse(-16, 0.2, 4.3, 4.3, p.roundel_rim);
  pen.ellipse(-16, 0.2, 3.3, 3.3, p.roundel);
}

Canvas plane1_frame() {
  Canvas c(PLANE_W, PLANE_H);
  Pen pen(c, Pose{41.5, 21.5, 0, 1});
  draw_plane(pen, PlanePaint{}, Prop::Spinning, 0);
  light_from_above(c, 6, 38, 5, 1400);  // the sun above: warm top, cool underside
  outline(c, {34, 40, 36});
  return c;
}

// Hit and going down: nose dipped, the engine on fire; the wreck falls one
// pixel forward and two down a frame, so flames and black smoke stream back
// against that fall, up and behind. Every frame burns alike (only the
// flicker of the tongues and the drift of the puffs change), so the frames
// loop without a flash; the propeller windmills from frame to frame.
Canvas plane2_frame(int frame) {
  Canvas c(PLANE_W, PLANE_H);
  const Pose pose{47, 26, 0.3, 0.9};
  Pen pen(c, pose);
  const Point behind{-1.0 / std::sqrt(5.0), -2.0 / std::sqrt(5.0)};
  const Point engine = pose.apply({25, -1.5});
  // Smoke first, so the wreck is drawn over it.
  Pen flat(c, Pose{});
  Rng smoke_rng(1500 + frame);
  const double shift = 1.5 * frame;
  draw_smoke(flat, smoke_rng,
             {engine.x + behind.x * (10 + shift) - 4, engine.y + behind.y * (10 + shift)},
             {behind.x * 6.5 - 1.5, behind.y * 5.0}, 5, 4.0, 6.0, {56, 54, 54}, {82, 80, 78});
  draw_plane(pen, damaged_paint(PlanePaint{}), Prop::Blades, 0.5 + frame * 1.1);
  light_from_above(c, 4, 42, 5, 1500);
  // A torn wing tip and holes in the fuselage.
  pen.cut({{3, 10}, {8, 12.8}, {0, 13.5}});
  for (const Point& h : {Point{-6, -1}, Point{2, 1.5}, Point{-22, -1.5}})
    pen.ellipse(h.x, h.y, 1.0, 1.0, {40, 30, 26});
  // Flames drawn in a frame turned so that "up" points against the fall:
  // their base sits on the cowling and they stream up and back.
  Rng fire_rng(1510 + frame);
  Pen fire_pen(c, Pose{engine.x, engine.y, std::atan2(behind.x, -behind.y), pose.scale});
  draw_fire(fire_pen, fire_rng, -4, 4, 3, 26, 8, 0.0);
  outline(c, {34, 32, 30});
  return c;
}

// Down in the sea: the fuselage nose-down, broken at the tail, seen through
// the water as it sinks straight down, air bubbling up out of the wreck. No
// surface foam: the picture sinks with the wreck, and foam would go down
// with it.
Canvas plane3_frame(int frame) {
  Canvas c(PLANE_W, PLANE_H);
  const Pose pose{46, 30, 0.62, 0.8};
  Pen pen(c, pose);
  PlanePaint paint = damaged_paint(PlanePaint{});
  draw_plane(pen, paint, Prop::Blades, 1.2);
  pen.cut({{-4, 3}, {20, 3}, {20, 14}, {-4, 14}});  // wing torn off
  outline(c, {30, 40, 44});
  tint_below(c, 0, SEA_TINT, 0.3);
  tint_below(c, 24, SEA_TINT, 0.25);
  Pen flat(c, Pose{});
  Rng rng(1800);
  // Bubbles rise from the engine and the torn wing root, a few pixels higher
  // in each frame, so the three frames loop as a steady stream.
  const Point sources[] = {pose.apply({30, 0}), pose.apply({6, 4}), pose.apply({-14, 0})};
  for (int i = 0; i < 18; ++i) {
    const Point& from = sources[i % 3];
    const double rise = std::fmod(rng.range(0, 27) + frame * 9.0, 27.0);
    draw_bubble(flat, {from.x + rng.range(-3, 3) + std::sin(rise * 0.5), from.y - rise},
                rng.range(0.8, 1.5) + rise * 0.03);
  }
  return c;
}

}  // namespace

Canvas draw_plane1() {
  return sheet_of(PLANE_W, PLANE_H, 1, [](int) { return plane1_frame(); });
}

Canvas draw_plane2() {
  return sheet_of(PLANE_W, PLANE_H, 3, plane2_frame);
}

Canvas draw_plane3() {
  return sheet_of(PLANE_W, PLANE_H, 3, plane3_frame);
}

}  // namespace assets
