// The turret shell and the depth charge, drawn pixel by pixel.
#include "tools/assets/canvas.h"
#include "tools/assets/pictures.h"

namespace assets {

Canvas draw_bullet2() {
  // A tracer: white-hot core in an orange glow, corners left out.
  Canvas frame(4, 4);
  const Colour glow{255, 176, 48}, core{255, 252, 214};
  const char* rows[4] = {".oo.", "oWWo", "oWWo", ".oo."};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      if (rows[y][x] != '.') frame.set(x, y, rows[y][x] == 'W' ? core : glow);
  Sheet sheet(4, 4, 1);
  sheet.put(0, frame);
  return sheet.picture();
}

Canvas draw_charge1() {
  // A depth charge drum on its side: dark body, light rims and a yellow band,
  // so it shows on the bright surface water and in the deep alike.
  Canvas frame(5, 7);
  const Colour rim{172, 172, 160}, body{58, 62, 52}, shine{104, 110, 96}, band{214, 184, 72};
  const char* rows[7] = {".rrr.", "bsbbb", "bsbbb", "yyyyy", "bsbbb", "bsbbb", ".rrr."};
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 5; ++x) {
      switch (rows[y][x]) {
        case 'r':
          frame.set(x, y, rim);
          break;
        case 'b':
          frame.set(x, y, body);
          break;
        case 's':
          frame.set(x, y, shine);
          break;
        case 'y':
          frame.set(x, y, band);
          break;
        default:
          break;
      }
    }
  }
  Sheet sheet(5, 7, 1);
  sheet.put(0, frame);
  return sheet.picture();
}

}  // namespace assets
