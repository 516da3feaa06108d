// Canvas, shape filling, template sheets and the bitmap writer.
#include "tools/assets/canvas.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>

namespace assets {

namespace {

// Rounds to nearest before clamping, so 254.6 becomes 255, and results outside 0..255 saturate
// instead of wrapping when they are later stored as bytes.
int clamp_byte(double v) {
  return std::clamp(static_cast<int>(std::lround(v)), 0, 255);
}

void put_u16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// Low half first, and low byte first within each half, which is the little-endian order BMP needs:
// 0x12345678 goes out as 78 56 34 12.
void put_u32(std::vector<uint8_t>& out, uint32_t v) {
  put_u16(out, v & 0xFFFF);
  put_u16(out, v >> 16);
}

// Points of an ellipse outline, enough of them that the filled shape is round
// at sprite sizes.
std::vector<Point> ellipse_outline(double cx, double cy, double rx, double ry) {
  const int steps = 48;
  std::vector<Point> points;
  points.reserve(steps);
  // The last point stops one step short of the first, because scan_polygon joins the end back to
  // the start itself.
  for (int i = 0; i < steps; ++i) {
    const double a = 2.0 * std::numbers::pi * i / steps;
    points.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
  return points;
}

}  // namespace

// Linear per channel: t = 0 gives a, t = 1 gives b, and 100 to 200 at t = 0.25 gives 125. t is not
// limited here; only the resulting channels are clamped.
Colour mix(Colour a, Colour b, double t) {
  return {clamp_byte(a.r + (b.r - a.r) * t), clamp_byte(a.g + (b.g - a.g) * t),
          clamp_byte(a.b + (b.b - a.b) * t)};
}

Colour shade(Colour c, double f) {
  return {clamp_byte(c.r * f), clamp_byte(c.g * f), clamp_byte(c.b * f)};
}

// True when a 5-6-5 pixel would keep no set bit: red and blue lose their low three bits (values
// below 8), green its low two (values below 4).
bool packs_to_zero(Colour c) {
  return c.r < 8 && c.g < 4 && c.b < 8;
}

// Every colour stored through Canvas::set passes here, so drawn pixels are in 0..255 and never
// pack to zero. Near-black is lifted, {3, 2, 0} becoming {8, 8, 8}, while {0, 0, 8} is kept
// because its blue survives packing.
Colour visible(Colour c) {
  c = {std::clamp(c.r, 0, 255), std::clamp(c.g, 0, 255), std::clamp(c.b, 0, 255)};
  if (!packs_to_zero(c)) return c;
  return {std::max(c.r, 8), std::max(c.g, 8), std::max(c.b, 8)};
}

// Rotates about the local origin, then scales, then moves. With rows counted downwards, a positive
// angle turns clockwise on screen: at a quarter turn and scale 2, (1, 0) lands at (x, y + 2).
Point Pose::apply(Point p) const {
  const double c = std::cos(angle), s = std::sin(angle);
  return {x + scale * (p.x * c - p.y * s), y + scale * (p.x * s + p.y * c)};
}

Canvas::Canvas(int width, int height, bool wrap_x)
    : width_(width),
      height_(height),
      wrap_x_(wrap_x),
      pixels_(static_cast<size_t>(width) * height, TRANSPARENT) {}

// On a wrapping canvas every x is valid, but y never wraps.
bool Canvas::inside(int x, int y) const {
  if (y < 0 || y >= height_) return false;
  return wrap_x_ || (x >= 0 && x < width_);
}

int Canvas::index(int x, int y) const {
  // The remainder of a negative number is negative in C++, hence the second step: for width 64, x
  // = -1 gives -1, then 63. Callers check inside() first, since y is not checked here.
  if (wrap_x_) x = ((x % width_) + width_) % width_;
  return y * width_ + x;
}

Colour Canvas::get(int x, int y) const {
  if (!inside(x, y)) return TRANSPARENT;
  return pixels_[index(x, y)];
}

void Canvas::set(int x, int y, Colour c) {
  if (inside(x, y)) pixels_[index(x, y)] = visible(c);
}

// Writes TRANSPARENT exactly as it is; going through set() would run it through visible().
void Canvas::erase(int x, int y) {
  if (inside(x, y)) pixels_[index(x, y)] = TRANSPARENT;
}

void Canvas::blend(int x, int y, Colour c, double alpha) {
  // A zero alpha must return early rather than store an unchanged mix, because set() would still
  // pass the old pixel through visible().
  if (!inside(x, y) || alpha <= 0.0) return;
  set(x, y, mix(get(x, y), c, std::min(alpha, 1.0)));
}

void Canvas::fill(Colour c) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) set(x, y, c);
}

// x1 and y1 are exclusive, so (0, 0, 2, 2) covers four pixels. Parts beyond the canvas are dropped
// by set().
void Canvas::fill_rect(int x0, int y0, int x1, int y1, Colour c) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) set(x, y, c);
}

// Even-odd scanline fill: for each row, finds where the edges cross it, sorts the crossings and
// paints between pairs. Concave shapes work, and an area covered twice by a self-crossing outline
// stays empty.
template <typename Paint>
void Canvas::scan_polygon(const std::vector<Point>& points, Paint paint) {
  if (points.size() < 3) return;
  double min_y = points[0].y, max_y = points[0].y;
  for (const Point& p : points) {
    min_y = std::min(min_y, p.y);
    max_y = std::max(max_y, p.y);
  }
  // Only rows are limited to the canvas. Columns are left to set() and erase(), since on a
  // wrapping canvas an x past the edge is still a real pixel.
  const int y_begin = std::max(0, static_cast<int>(std::floor(min_y)));
  const int y_end = std::min(height_ - 1, static_cast<int>(std::ceil(max_y)));
  std::vector<double> crossings;
  for (int y = y_begin; y <= y_end; ++y) {
    const double sy = y + 0.5;
    crossings.clear();
    for (size_t i = 0; i < points.size(); ++i) {
      const Point& a = points[i];
      const Point& b = points[(i + 1) % points.size()];
      // Each edge includes its upper end and excludes its lower one, so a vertex exactly on the
      // row joining a descending pair counts once and the crossings stay paired. Horizontal edges
      // never match, which also keeps the division below from being by zero.
      if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy)) {
        crossings.push_back(a.x + (sy - a.y) * (b.x - a.x) / (b.y - a.y));
      }
    }
    std::sort(crossings.begin(), crossings.end());
    for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
      // Pixel x is inside when its centre x + 0.5 lies in [left, right).
      const int x0 = static_cast<int>(std::ceil(crossings[i] - 0.5));
      // Rounding both ends alike makes neighbouring shapes meet without gap or overlap: crossings
      // 1.2 and 4.5 paint pixels 1 to 3, and a shape starting at 4.5 begins with pixel 4.
      const int x1 = static_cast<int>(std::ceil(crossings[i + 1] - 0.5));
      for (int x = x0; x < x1; ++x) paint(x, y);
    }
  }
}

void Canvas::fill_polygon(const std::vector<Point>& points, Colour c) {
  scan_polygon(points, [&](int x, int y) { set(x, y, c); });
}

void Canvas::erase_polygon(const std::vector<Point>& points) {
  scan_polygon(points, [&](int x, int y) { erase(x, y); });
}

void Canvas::fill_ellipse(double cx, double cy, double rx, double ry, Colour c) {
  fill_polygon(ellipse_outline(cx, cy, rx, ry), c);
}

void Canvas::blend_ellipse(double cx, double cy, double rx, double ry, Colour c, double alpha) {
  const int y0 = static_cast<int>(std::floor(cy - ry - 1)),
            y1 = static_cast<int>(std::ceil(cy + ry + 1));
  const int x0 = static_cast<int>(std::floor(cx - rx - 1)),
            x1 = static_cast<int>(std::ceil(cx + rx + 1));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      // Distance is measured in radii, 1.0 being the rim, so rx and ry must not be zero.
      const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
      const double d = std::sqrt(dx * dx + dy * dy);
      // A soft rim about one pixel wide in the ellipse's own scale.
      const double edge = std::clamp((1.0 - d) * std::min(rx, ry), 0.0, 1.0);
      blend(x, y, c, alpha * edge);
    }
  }
}

void Canvas::glow(double cx, double cy, double rx, double ry, Colour c, double strength) {
  for (int y = static_cast<int>(cy - ry); y <= static_cast<int>(cy + ry); ++y) {
    for (int x = static_cast<int>(cx - rx); x <= static_cast<int>(cx + rx); ++x) {
      const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
      const double d2 = dx * dx + dy * dy;
      // The squared falloff reaches zero smoothly at the rim; halfway in d2 (0.5) a quarter of the
      // strength is left.
      if (d2 < 1.0) blend(x, y, c, strength * (1.0 - d2) * (1.0 - d2));
    }
  }
}

// Bresenham's line for all directions, both ends included. From (0, 0) to (3, 1) it sets (0, 0),
// (1, 0), (2, 1), (3, 1).
void Canvas::line(int x0, int y0, int x1, int y1, Colour c) {
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  while (true) {
    set(x0, y0, c);
    if (x0 == x1 && y0 == y1) break;
    // Both tests below must use the error from before either step; when both pass, the move is
    // diagonal.
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

void Canvas::draw(const Canvas& other, int x, int y) {
  for (int j = 0; j < other.height(); ++j)
    for (int i = 0; i < other.width(); ++i)
      if (!other.is_transparent(i, j)) set(x + i, y + j, other.get(i, j));
}

void Pen::polygon(const std::vector<Point>& points, Colour c) {
  std::vector<Point> placed;
  placed.reserve(points.size());
  for (const Point& p : points) placed.push_back(pose_.apply(p));
  canvas_.fill_polygon(placed, c);
}

void Pen::cut(const std::vector<Point>& points) {
  std::vector<Point> placed;
  placed.reserve(points.size());
  for (const Point& p : points) placed.push_back(pose_.apply(p));
  canvas_.erase_polygon(placed);
}

void Pen::rect(double x0, double y0, double x1, double y1, Colour c) {
  polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, c);
}

// The outline is built in local coordinates and then posed, so the ellipse turns with the pen.
void Pen::ellipse(double cx, double cy, double rx, double ry, Colour c) {
  polygon(ellipse_outline(cx, cy, rx, ry), c);
}

void Pen::bar(Point a, Point b, double width, Colour c) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  // The lower bound avoids dividing by zero when a equals b; the corners then coincide and nothing
  // is filled.
  const double len = std::max(std::hypot(dx, dy), 1e-9);
  // Half the width along the normal: from (0, 0) to (10, 0) with width 4 the offset is (0, 2),
  // giving edges at y = 2 and y = -2.
  const double nx = -dy / len * width / 2, ny = dx / len * width / 2;
  polygon({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}},
          c);
}

void Pen::dot(Point p, Colour c) {
  const Point q = pose_.apply(p);
  // Floor rather than a plain cast, which would pull -0.3 to column 0 instead of -1.
  canvas_.set(static_cast<int>(std::floor(q.x)), static_cast<int>(std::floor(q.y)), c);
}

void Pen::line(Point a, Point b, Colour c) {
  const Point p = pose_.apply(a), q = pose_.apply(b);
  canvas_.line(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)),
               static_cast<int>(std::floor(q.x)), static_cast<int>(std::floor(q.y)), c);
}

namespace {

// Keeps the part of the polygon on the side of y = limit given by keep_below.
std::vector<Point> clip_half(const std::vector<Point>& in, double limit, bool keep_below) {
  std::vector<Point> out;
  // Despite the word below, keep_below keeps the larger y values, which are lower on screen.
  // Points on the limit count as inside.
  auto inside = [&](const Point& p) { return keep_below ? p.y >= limit : p.y <= limit; };
  for (size_t i = 0; i < in.size(); ++i) {
    const Point& a = in[i];
    const Point& b = in[(i + 1) % in.size()];
    if (inside(a)) out.push_back(a);
    // The ends lie on different sides, so their y values differ and t is finite. For limit 5, the
    // edge (0, 2) to (10, 12) gives t = 0.3 and the new point (3, 5).
    if (inside(a) != inside(b)) {
      const double t = (limit - a.y) / (b.y - a.y);
      out.push_back({a.x + (b.x - a.x) * t, limit});
    }
  }
  return out;
}

}  // namespace

std::vector<Point> clip_polygon_y(const std::vector<Point>& points, double top, double bottom) {
  // Cuts away what lies above top, then what lies under bottom. A polygon wholly outside comes
  // back empty, which the fill ignores.
  return clip_half(clip_half(points, top, true), bottom, false);
}

void outline(Canvas& canvas, Colour c) {
  // Neighbours are read from a copy, otherwise freshly set outline pixels would count as shape and
  // the outline would spread across the canvas.
  const Canvas before = canvas;
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      if (!before.is_transparent(x, y)) continue;
      const bool touches = (before.inside(x - 1, y) && !before.is_transparent(x - 1, y)) ||
                           (before.inside(x + 1, y) && !before.is_transparent(x + 1, y)) ||
                           (before.inside(x, y - 1) && !before.is_transparent(x, y - 1)) ||
                           (before.inside(x, y + 1) && !before.is_transparent(x, y + 1));
      if (touches) canvas.set(x, y, c);
    }
  }
}

// Frames are stacked vertically with a one-pixel border around and between them: three 16 x 8
// frames need a picture of 18 x 28.
Sheet::Sheet(int frame_width, int frame_height, int frames)
    : frame_width_(frame_width),
      frame_height_(frame_height),
      frames_(frames),
      picture_(frame_width + 2, frames * (frame_height + 1) + 1) {}

void Sheet::put(int i, const Canvas& frame) {
  if (i < 0 || i >= frames_) return;
  // Skips the top border and i frames with their separators: with height 8, frame 2 starts at row
  // 19.
  const int top = 1 + i * (frame_height_ + 1);
  for (int y = 0; y < frame_height_; ++y) {
    for (int x = 0; x < frame_width_; ++x) {
      const Colour c = frame.get(x, y);
      // Transparent pixels are erased rather than skipped, so putting a frame again fully replaces
      // the earlier one.
      if (c == TRANSPARENT) {
        picture_.erase(1 + x, top + y);
      } else {
        picture_.set(1 + x, top + y, c);
      }
    }
  }
}

namespace {

// The 8 x 8 Bayer matrix, thresholds 0..63.
constexpr int BAYER8[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21},
};

// One channel to `bits` bits by the threshold, written back as the 8-bit value
// whose top bits are that level (what the game keeps when it packs the pixel).
int dither_channel(int value, int bits, double threshold) {
  // The threshold decides whether the fraction rounds up: 100 in 5 bits is level 12.16, so 0.5
  // gives 12 and 0.9 gives 13. Repeating the top bits below then widens 12 to 99, and the full
  // level to 255.
  const int top = (1 << bits) - 1;
  const int level =
      std::clamp(static_cast<int>(std::floor(value * top / 255.0 + threshold)), 0, top);
  return (level << (8 - bits)) | (level >> (2 * bits - 8));
}

}  // namespace

void dither_565(Canvas& canvas) {
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      const Colour c = canvas.get(x, y);
      // Skipped because set() would store a visible colour in the pixel.
      if (c == TRANSPARENT) continue;
      // The half step keeps the threshold strictly between 0 and 1, so channel values 0 and 255
      // come out of the dithering unchanged.
      const double t = (BAYER8[y % 8][x % 8] + 0.5) / 64.0;
      canvas.set(x, y,
                 {dither_channel(c.r, 5, t), dither_channel(c.g, 6, t), dither_channel(c.b, 5, t)});
    }
  }
}

bool write_bmp(const std::string& path, const Canvas& canvas) {
  const int w = canvas.width(), h = canvas.height();
  // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16.
  const uint32_t row_bytes = (static_cast<uint32_t>(w) * 3 + 3) & ~3u;
  const uint32_t image_size = row_bytes * static_cast<uint32_t>(h);
  std::vector<uint8_t> out;
  // The two headers take 14 + 40 = 54 bytes, which is also the pixel data offset written below.
  out.reserve(54 + image_size);
  // BITMAPFILEHEADER
  put_u16(out, 0x4D42);
  put_u32(out, 54 + image_size);
  put_u16(out, 0);
  put_u16(out, 0);
  put_u32(out, 54);
  // BITMAPINFOHEADER
  put_u32(out, 40);
  put_u32(out, static_cast<uint32_t>(w));
  put_u32(out, static_cast<uint32_t>(h));  // positive height: bottom row first
  put_u16(out, 1);
  put_u16(out, 24);
  put_u32(out, 0);  // BI_RGB, uncompressed
  put_u32(out, image_size);
  put_u32(out, 2835);  // 72 dots per inch
  put_u32(out, 2835);
  put_u32(out, 0);
  put_u32(out, 0);
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      const Colour c = canvas.get(x, y);
      // BMP stores blue first. Transparent pixels are written with their own channel values, as
      // 24-bit pixels have no alpha.
      out.push_back(static_cast<uint8_t>(c.b));
      out.push_back(static_cast<uint8_t>(c.g));
      out.push_back(static_cast<uint8_t>(c.r));
    }
    for (uint32_t pad = static_cast<uint32_t>(w) * 3; pad < row_bytes; ++pad) out.push_back(0);
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  return static_cast<bool>(file);
}

}  // namespace assets
