// The picture side of the asset generator: colours, an RGB canvas with the
// game's transparency rule built in, hard-edged shape filling, the template
// sheet of sprite frames and the 24-bit Windows bitmap writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assets {

struct Colour {
  int r = 0, g = 0, b = 0;
  bool operator==(const Colour&) const = default;
};

// Pure black is the colour key: it is what the game leaves out when it draws a
// sprite or the water with transparency.
constexpr Colour TRANSPARENT{0, 0, 0};

// Mixes a toward b by t (0 gives a, 1 gives b).
Colour mix(Colour a, Colour b, double t);
// Multiplies every component by f.
Colour shade(Colour c, double f);
// The colour as the game sees it once it is packed into 5.6.5: any colour with
// red < 8, green < 4 and blue < 8 becomes pixel value 0, i.e. transparent. Such
// colours are lifted to the darkest visible grey so that dark paint never
// punches a hole into a sprite or a background.
Colour visible(Colour c);
// True when the colour packs to pixel value 0 in 5.6.5.
bool packs_to_zero(Colour c);

struct Point {
  double x = 0, y = 0;
};

// A 2-D placement of a drawing in local coordinates: scaled, rotated (radians,
// positive turns +x toward +y, i.e. clockwise on screen) and moved.
struct Pose {
  double x = 0, y = 0, angle = 0, scale = 1;
  Point apply(Point p) const;
};

class Canvas {
 public:
  Canvas(int width, int height, bool wrap_x = false);

  int width() const { return width_; }
  int height() const { return height_; }
  // Backgrounds scroll with wrap-around, so they are drawn with x taken modulo
  // the width: anything that crosses one side edge comes back at the other.
  bool wraps() const { return wrap_x_; }

  bool inside(int x, int y) const;
  Colour get(int x, int y) const;
  // Paints a visible colour (see visible()); ignored outside the canvas.
  void set(int x, int y, Colour c);
  // Makes a pixel transparent (pure black).
  void erase(int x, int y);
  // Blends c over the pixel by alpha (0..1). Meant for backgrounds; sprites keep
  // hard edges and use set().
  void blend(int x, int y, Colour c, double alpha);
  bool is_transparent(int x, int y) const { return get(x, y) == TRANSPARENT; }

  void fill(Colour c);
  // Fills the rectangle [x0, x1) x [y0, y1).
  void fill_rect(int x0, int y0, int x1, int y1, Colour c);
  // Fills the pixels whose centres lie inside the polygon (even-odd rule), so
  // edges are hard: a pixel is either painted or left alone.
  void fill_polygon(const std::vector<Point>& points, Colour c);
  void fill_ellipse(double cx, double cy, double rx, double ry, Colour c);
  // A soft glow around (cx, cy), fading out smoothly over `radius` pixels
  // (backgrounds only).
  void glow(double cx, double cy, double rx, double ry, Colour c, double strength);
  // Makes the pixels inside the polygon transparent again (a torn-off part).
  void erase_polygon(const std::vector<Point>& points);
  // Soft-edged ellipse blended over the canvas (backgrounds only).
  void blend_ellipse(double cx, double cy, double rx, double ry, Colour c, double alpha);
  // A one-pixel line between pixel centres (Bresenham).
  void line(int x0, int y0, int x1, int y1, Colour c);
  // Copies every non-transparent pixel of `other` with its top-left at (x, y).
  void draw(const Canvas& other, int x, int y);

  const std::vector<Colour>& pixels() const { return pixels_; }

 private:
  int index(int x, int y) const;
  // Calls paint(x, y) for every pixel whose centre lies inside the polygon.
  template <typename Paint>
  void scan_polygon(const std::vector<Point>& points, Paint paint);

  int width_;
  int height_;
  bool wrap_x_;
  std::vector<Colour> pixels_;
};

// Draws shapes given in local coordinates through a Pose, so that the same
// outline can be drawn level, tilted or scaled (a diving plane, a sinking
// submarine).
class Pen {
 public:
  Pen(Canvas& canvas, Pose pose) : canvas_(canvas), pose_(pose) {}

  void polygon(const std::vector<Point>& points, Colour c);
  // Cuts the polygon out of what is drawn: its pixels become transparent.
  void cut(const std::vector<Point>& points);
  void rect(double x0, double y0, double x1, double y1, Colour c);
  void ellipse(double cx, double cy, double rx, double ry, Colour c);
  // A straight band of the given width between two local points.
  void bar(Point a, Point b, double width, Colour c);
  // One pixel at a local point.
  void dot(Point p, Colour c);
  // A one-pixel line between two local points.
  void line(Point a, Point b, Colour c);

  Canvas& canvas() { return canvas_; }
  const Pose& pose() const { return pose_; }

 private:
  Canvas& canvas_;
  Pose pose_;
};

// The part of a polygon between the horizontal lines y = top and y = bottom
// (Sutherland-Hodgman), for painting bands such as a hull's boot topping.
std::vector<Point> clip_polygon_y(const std::vector<Point>& points, double top, double bottom);

// Gives every transparent pixel that touches an opaque one (left, right, up or
// down) the colour c: a one-pixel dark rim that keeps a sprite readable on a
// light sky and on dark water alike.
void outline(Canvas& canvas, Colour c);

// A template picture holding `frames` frames of frame_width x frame_height in a
// vertical strip: cells separated from each other and from the outer edge by
// one-pixel black lines, frame i with its top-left pixel at (1, 1 + i x
// (frame_height + 1)).
class Sheet {
 public:
  Sheet(int frame_width, int frame_height, int frames);
  // Copies a frame canvas (frame_width x frame_height) into cell (0, i).
  void put(int i, const Canvas& frame);
  const Canvas& picture() const { return picture_; }

 private:
  int frame_width_;
  int frame_height_;
  int frames_;
  Canvas picture_;
};

// Brings every visible pixel to a colour the game shows exactly in 16-bit
// 5.6.5, spreading the in-between shades over an 8 x 8 ordered (Bayer)
// pattern, so that smooth skies and seas do not break into stripes. Pure black
// stays pure black (transparent); nothing else becomes the colour key. The
// pattern repeats every 8 pixels, so a background whose width is a multiple of
// 8 still tiles across its wrap-around.
void dither_565(Canvas& canvas);

// Writes an uncompressed 24-bit Windows bitmap, bottom row first, rows padded
// to 4 bytes. Returns false when the file cannot be written.
bool write_bmp(const std::string& path, const Canvas& canvas);

}  // namespace assets
