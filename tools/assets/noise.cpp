// Seeded generator and periodic value noise.
#include "tools/assets/noise.h"

#include <cmath>

namespace assets {

// Each shift-and-xor step can be undone, so a non-zero state never turns into zero. That matters
// because zero would map to itself for good, which is why the constructor swaps a zero seed for a
// constant.
uint32_t Rng::next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return state_;
}

double Rng::uniform() {
  // Keeps the top 24 bits and divides by 2^24, so the largest result is 16777215/16777216, just
  // under 1.
  return (next() >> 8) * (1.0 / 16777216.0);
}

int Rng::between(int lo, int hi) {
  // Needs hi >= lo: between(3, 5) takes the remainder by 3, giving 0 to 2, and adds 3.
  return lo + static_cast<int>(next() % static_cast<uint32_t>(hi - lo + 1));
}

double hash01(uint32_t a, uint32_t b, uint32_t c) {
  uint32_t h = a * 0x8DA6B343u ^ b * 0xD8163841u ^ c * 0xCB1AB31Fu;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return (h >> 8) * (1.0 / 16777216.0);
}

double PeriodicNoise::lattice(int ix, int iy, int cells_x) const {
  // The remainder of a negative number is negative in C++, hence the second step: with 8 cells, -1
  // becomes 7. Only x wraps; iy goes into the hash as it is.
  ix = ((ix % cells_x) + cells_x) % cells_x;
  return hash01(static_cast<uint32_t>(ix), static_cast<uint32_t>(iy), seed_);
}

double PeriodicNoise::value(double x, double y, int cell) const {
  const int cells_x = period_ / cell;
  const double fx = x / cell, fy = y / cell;
  const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
  const double tx = fx - ix, ty = fy - iy;
  // Smoothstep between lattice values keeps the noise free of creases.
  const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
  const double a = lattice(ix, iy, cells_x), b = lattice(ix + 1, iy, cells_x);
  const double c = lattice(ix, iy + 1, cells_x), d = lattice(ix + 1, iy + 1, cells_x);
  const double top = a + (b - a) * sx, bottom = c + (d - c) * sx;
  return top + (bottom - top) * sy;
}

double PeriodicNoise::fractal(double x, double y, int cell, int octaves) const {
  double sum = 0, weight = 1, total = 0;
  for (int i = 0; i < octaves && cell >= 1; ++i) {
    sum += weight * value(x, y, cell);
    total += weight;
    weight *= 0.5;
    cell /= 2;
  }
  // Dividing by the weights actually used keeps the result in range even when cell reaches 0
  // before all octaves are done.
  return sum / total;
}

}  // namespace assets
