// Deterministic randomness for the asset generator: a small seeded generator
// and value noise that repeats exactly across the width of a scrolling
// background, so every run writes the same bytes and every background tiles.
#pragma once

#include <cstdint>

namespace assets {

// A 32-bit xorshift generator with its own seed; never the C library's rand,
// which the game itself uses.
class Rng {
 public:
  explicit Rng(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
  uint32_t next();
  // Uniform in [0, 1).
  double uniform();
  // Uniform in [lo, hi).
  double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
  // Uniform integer in [lo, hi].
  int between(int lo, int hi);

 private:
  uint32_t state_;
};

// Smooth value noise in two dimensions that repeats with `period` in x: its
// lattice wraps, so noise(x, y) == noise(x + period, y). Values lie in [0, 1].
class PeriodicNoise {
 public:
  PeriodicNoise(uint32_t seed, int period) : seed_(seed), period_(period) {}
  // One octave with lattice cells of `cell` pixels; `cell` must divide the
  // period so that the lattice wraps.
  double value(double x, double y, int cell) const;
  // A sum of octaves from `cell` down to `cell` / 2^(octaves-1), each half the
  // weight of the one before, scaled back into [0, 1].
  double fractal(double x, double y, int cell, int octaves) const;

 private:
  double lattice(int ix, int iy, int cells_x) const;

  uint32_t seed_;
  int period_;
};

// A hash of three integers to [0, 1), for scattering details without a
// generator's state (the same inputs always give the same value).
double hash01(uint32_t a, uint32_t b, uint32_t c);

}  // namespace assets
