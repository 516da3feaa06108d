// Shared pieces of the sprite pictures: frame sizes, the colours of foam and
// sea, placing a drawing by a pivot, and the fire, smoke and bubbles of the
// wrecks. Sprites keep hard pixel edges: a soft edge would blend into the
// black colour key and leave a dark fringe on screen.
#pragma once

#include "tools/assets/canvas.h"
#include "tools/assets/noise.h"
#include "tools/assets/pictures.h"

namespace assets {

// Sprite frame sizes, as the game creates its sprites.
constexpr int SHIP_W = 146, SHIP_H = 42;
constexpr int SUB_W = 170, SUB_H = 32;
constexpr int PLANE_W = 83, PLANE_H = 44;

// The hull's waterline row: sprite row 36 is screen row 227, the sea level of
// the water pictures.
constexpr double WATERLINE = SEA_LEVEL - SHIP_TOP;

constexpr Colour FOAM{238, 246, 248};
constexpr Colour FOAM_SHADE{176, 214, 224};
constexpr Colour BUBBLE{150, 206, 226};
constexpr Colour SEA_TINT{40, 110, 140};

// Places a drawing whose local point `pivot` should land on `pivot` + `shift`
// after turning by `angle` about it.
Pose pivot_pose(Point pivot, double angle, Point shift = {0, 0});

// Blends every opaque pixel at or below `row` toward the sea's colour: the part
// of a sprite that lies under the surface is seen through the water.
void tint_below(Canvas& c, double row, Colour tint, double amount);

// Tongues of flame standing on base_y between x0 and x1, leaning by `lean`
// (horizontal shift per unit of height).
void draw_fire(Pen& pen, Rng& rng, double x0, double x1, double base_y, double height, int tongues,
               double lean = -0.3);

// A plume of puffs from `source` along `drift`, the radius going from r0 to r1;
// each puff has a lighter top so the plume reads as round.
void draw_smoke(Pen& pen, Rng& rng, Point source, Point drift, int puffs, double r0, double r1,
                Colour dark, Colour light);

void draw_bubble(Pen& pen, Point p, double r);

// The flash of a hit: ragged layers of dark red, orange, yellow and a white
// core around `centre` (radii rx, ry), with specks of debris thrown out.
void draw_blast(Pen& pen, Rng& rng, Point centre, double rx, double ry);

// Light from the sun above: every opaque pixel between rows `top` and
// `bottom` is brightened toward the top and darkened toward the bottom in
// `steps` hard steps, highlights shifted warm and shadows cool, with a little
// weathering scattered by `seed`.
void light_from_above(Canvas& c, double top, double bottom, int steps, uint32_t seed);

// Wraps frames into a template picture: frame(i) for i = 0 .. frames - 1.
template <typename Frame>
Canvas sheet_of(int width, int height, int frames, Frame frame) {
  Sheet sheet(width, height, frames);
  for (int i = 0; i < frames; ++i) sheet.put(i, frame(i));
  return sheet.picture();
}

}  // namespace assets
