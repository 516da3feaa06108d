// The turret shell and the depth charge, drawn pixel by pixel. Each is a
// bright core inside a dark rim, so that one or the other stands out at 3:1
// or more against any sky, cloud or water it crosses: the core against the
// deep and the dusk, the rim against clouds and bright surface water.
#include "tools/assets/canvas.h"
#include "tools/assets/pictures.h"

namespace assets {

namespace {

// 'W' white-hot, 'y' yellow, 'd' dark rim, 'b' the drum's dark body, '.' left
// out (the colour key).
Colour paint_of(char c) {
  switch (c) {
    case 'W':
      return {255, 252, 226};
    case 'y':
      return {255, 226, 120};
    case 'd':
      return {58, 24, 14};  // the tracer's burnt rim: dark, never the colour key
    case 'b':
      return {24, 28, 30};
    default:
      return TRANSPARENT;
  }
}

Canvas pixel_sprite(int width, int height, const char* const* rows) {
  Canvas frame(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (rows[y][x] != '.') frame.set(x, y, paint_of(rows[y][x]));
  Sheet sheet(width, height, 1);
  sheet.put(0, frame);
  return sheet.picture();
}

}  // namespace

Canvas draw_bullet2() {
  // A tracer: a white-hot core in a dark burnt rim, corners left out.
  const char* rows[4] = {".dd.", "dWWd", "dWWd", ".dd."};
  return pixel_sprite(4, 4, rows);
}

Canvas draw_charge1() {
  // A depth charge drum on its side: a dark casing round a bright painted
  // drum with a white band, so it shows on the bright surface water and in
  // the deep alike.
  const char* rows[7] = {".bbb.", "byyyb", "byyyb", "bWWWb", "byyyb", "byyyb", ".bbb."};
  return pixel_sprite(5, 7, rows);
}

}  // namespace assets
