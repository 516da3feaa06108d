// Lines drawn byte by byte into locked surface memory (the turret barrel), and
// the text palette file of the 8-bit display.
#include "engine/display/line.h"

#include <cstdio>

#include "platform/files/files.h"

namespace {

// One Bresenham walk along its major axis: point k (0..steps) sits at
// major0 + k x major_step on the major axis and moves one minor step whenever
// the error term is zero or more before the move. Only points inside the
// locked buffer are written: major coordinates in [0, major_limit), minor in
// [0, minor_limit). Points outside are skipped, not clipped away, so the
// points on the surface are exactly those of the full walk; the walk starts
// at the first point whose major coordinate is inside, with the minor
// coordinate and error term the full walk has there.
struct Walk {
  int64_t major0, minor0;
  int64_t major_delta, minor_delta;  // both >= 0, major_delta >= minor_delta
  int major_step, minor_step;        // +1 or -1
  int64_t major_limit, minor_limit;
};

// Minor steps taken by the first k points: y after k points of the walk is
// the rounded-half-up k x minor_delta / major_delta (the error term starts at
// 2 minor_delta - major_delta).
int64_t minor_steps_before(const Walk& w, int64_t k) {
  if (w.major_delta == 0) return 0;
  const __int128 numerator = static_cast<__int128>(2 * w.minor_delta) * k + w.major_delta;
  return static_cast<int64_t>(numerator / (2 * w.major_delta));
}

template <typename Plot>
void walk_line(const Walk& w, Plot plot) {
  // Indices k whose major coordinate lies in [0, major_limit).
  int64_t first, last;
  if (w.major_step > 0) {
    first = -w.major0;
    last = w.major_limit - 1 - w.major0;
  } else {
    first = w.major0 - w.major_limit + 1;
    last = w.major0;
  }
  if (first < 0) first = 0;
  if (last > w.major_delta) last = w.major_delta;
  if (first > last) return;
  const int64_t taken = minor_steps_before(w, first);
  int64_t error = static_cast<int64_t>(2 * w.minor_delta - w.major_delta +
                                       static_cast<__int128>(2 * w.minor_delta) * first -
                                       static_cast<__int128>(2 * w.major_delta) * taken);
  int64_t major = w.major0 + first * w.major_step;
  int64_t minor = w.minor0 + taken * w.minor_step;
  for (int64_t k = first; k <= last; ++k) {
    if (minor >= 0 && minor < w.minor_limit) plot(major, minor);
    if (error >= 0) {
      error -= 2 * w.major_delta;
      minor += w.minor_step;
    }
    error += 2 * w.minor_delta;
    major += w.major_step;
  }
}

}  // namespace

// Points are bytes: (x, y) is the byte at buffer + x + y x pitch, each written
// as the low 8 bits of the colour. Both end points are written; a line and its
// reverse can differ in their middle points (kept quirk: the sideways step is
// taken when the error term is zero or more). The buffer is the locked back
// surface, bytes [0, pitch x screen_height): points outside byte columns
// 0..pitch-1 or rows 0..screen_height-1 are skipped, whatever the end points.
int draw_line(int x0, int y0, int x1, int y1, int colour, uint8_t* buffer, int pitch) {
  if (!buffer) return 0;
  const uint8_t value = static_cast<uint8_t>(colour);
  int64_t dx = int64_t{x1} - x0;
  int64_t dy = int64_t{y1} - y0;
  int x_step = 1, y_step = 1;
  if (dx < 0) {
    x_step = -1;
    dx = -dx;
  }
  if (dy < 0) {
    y_step = -1;
    dy = -dy;
  }
  const int64_t columns = pitch, rows = screen_height;
  if (dx > dy) {
    walk_line(Walk{x0, y0, dx, dy, x_step, y_step, columns, rows},
              [&](int64_t x, int64_t y) { buffer[y * pitch + x] = value; });
  } else {
    walk_line(Walk{y0, x0, dy, dx, y_step, x_step, rows, columns},
              [&](int64_t y, int64_t x) { buffer[y * pitch + x] = value; });
  }
  return 1;
}

int load_palette_stream(std::FILE* file, PaletteEntry* table) {
  if (!file || !table) return 0;
  for (int i = 0; i < 256; ++i) {
    int values[4];
    const int read =
        std::fscanf(file, "%d %d %d %d", &values[0], &values[1], &values[2], &values[3]);
    // Kept quirk: a failed read is not detected. Only the numbers read are
    // stored; text that is not a number stays unread, so every later read
    // fails on it too and the rest of the table keeps what it held.
    uint8_t* bytes[4] = {&table[i].red, &table[i].green, &table[i].blue, &table[i].flags};
    for (int j = 0; j < read && j < 4; ++j) *bytes[j] = static_cast<uint8_t>(values[j]);
  }
  return 1;
}

int load_palette_file(const char* path, PaletteEntry* table) {
  if (!path || !table) return 0;
  // 256 lines of four numbers: 64 KiB leaves room for much spacing.
  std::FILE* file = platform::open_bounded_game_file(path, "r", 64 * 1024);
  if (!file) return 0;
  load_palette_stream(file, table);
  std::fclose(file);
  return 1;
}
