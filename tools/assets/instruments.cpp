// Note and drum synthesis for the music and the jingles.
#include "tools/assets/instruments.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace assets {

namespace {

constexpr double TWO_PI = 2.0 * std::numbers::pi;

// A gentle vibrato that sets in after the note has settled.
double vibrato(double t, double delay, double rate, double depth) {
  if (t < delay) return 0.0;
  // The depth grows from zero over 0.3 s, so the sine can already be mid-swing at `delay` without
  // a jump in pitch. With a delay of 0.28, half the depth is reached at 0.43 s.
  const double fade = std::min(1.0, (t - delay) / 0.3);
  return depth * fade * std::sin(TWO_PI * rate * t);
}

// The instruments fill this by position, so reordering the fields would silently change their
// sound. Attack, decay and release are in seconds.
struct BrassShape {
  double attack, decay, sustain, release;
  double index_floor, index_gain;  // FM index at rest and at full level
  double level;
};

// FM brass: the modulation index follows the envelope, so the note brightens
// as it swells, the way a blown horn does. The index is kept low enough that
// the partials stay below the Nyquist frequency.
Samples fm_brass(double hz, double held, const BrassShape& s) {
  const int n = samples_for(held + s.release);
  Samples out(n);
  // Keeps hz * (index + 1) within 90% of Nyquist. The cap of 4 applies up to 0.18 of Nyquist;
  // above 0.75 of it the floor of 0.2 takes over, so some modulation remains.
  const double max_index = std::clamp(NYQUIST * 0.9 / hz - 1.0, 0.2, 4.0);
  double pc = 0, pm = 0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / SAMPLE_RATE;
    const double env = adsr(t, held, s.attack, s.decay, s.sustain, s.release);
    // The note starts 1.2% flat and is about 0.44% flat after 30 ms.
    const double scoop = 1.0 - 0.012 * std::exp(-t / 0.03);  // lips settle onto the pitch
    const double f = hz * scoop * (1.0 + vibrato(t, 0.28, 5.2, 0.0035));
    // Phases are summed in cycles, sample by sample, because f keeps changing. Carrier and
    // modulator advance equally, which puts the partials at multiples of the note's frequency.
    pc += f / SAMPLE_RATE;
    pm += f / SAMPLE_RATE;
    const double index = std::min(max_index, s.index_floor + s.index_gain * env);
    // The index is in radians while sine() takes cycles, hence the division.
    out[i] = s.level * env * sine(pc + index / TWO_PI * sine(pm));
  }
  return out;
}

// A burst of filtered noise shaped by a strike envelope.
Samples noise_hit(uint32_t seed, double seconds, double attack, double tau, Biquad filter) {
  // The noise source and the by-value filter belong to this one hit, so no state leaks from one
  // hit into the next.
  WhiteNoise noise(seed);
  const int n = samples_for(seconds);
  Samples out(n);
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / SAMPLE_RATE;
    out[i] = filter.process(noise.next()) * strike(t, attack, tau);
  }
  return out;
}

}  // namespace

Samples brass(double hz, double held) {
  // The index runs from 0.7 up to 3.7 at full envelope, unless the cap for high notes cuts it
  // lower.
  return fm_brass(hz, held, {0.035, 0.18, 0.78, 0.12, 0.7, 3.0, 0.5});
}

Samples horn(double hz, double held) {
  return fm_brass(hz, held, {0.07, 0.25, 0.85, 0.18, 0.3, 1.3, 0.45});
}

Samples tuba(double hz, double held) {
  return fm_brass(hz, held, {0.025, 0.15, 0.65, 0.08, 0.5, 1.8, 0.6});
}

Samples strings(double hz, double held) {
  const double release = 0.28;
  const int n = samples_for(held + release);
  Samples out(n);
  // At 440 Hz the outer saws sit near 438.3 and 442.0 Hz, and their slow beating gives the sound
  // of a section.
  const double detune[3] = {0.9961, 1.0, 1.0046};
  // Staggered starts keep the three saws from jumping together at the onset.
  double phase[3] = {0.0, 0.33, 0.71};
  // Two filters in series give a steeper roll-off. The cutoffs follow the pitch until they reach
  // their limits, at about 371 and 356 Hz.
  OnePole lp1(std::min(2600.0, hz * 7)), lp2(std::min(3200.0, hz * 9));
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / SAMPLE_RATE;
    const double env = adsr(t, held, 0.09, 0.2, 0.85, release);
    const double v = 1.0 + vibrato(t, 0.15, 5.6, 0.003);
    double sum = 0;
    for (int k = 0; k < 3; ++k) {
      // The step includes detune and vibrato, and saw() gets the same value that advanced the
      // phase.
      const double step = hz * detune[k] * v / SAMPLE_RATE;
      phase[k] += step;
      sum += saw(phase[k], step);
    }
    out[i] = 0.22 * env * lp2.lowpass(lp1.lowpass(sum));
  }
  return out;
}

Samples reed(double hz, double held) {
  const double release = 0.1;
  const int n = samples_for(held + release);
  Samples out(n);
  OnePole lp(std::min(3000.0, hz * 5));
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / SAMPLE_RATE;
    const double env = adsr(t, held, 0.03, 0.12, 0.85, release);
    const double step = hz * (1.0 + vibrato(t, 0.3, 5.0, 0.004)) / SAMPLE_RATE;
    phase += step;
    // Only the square is filtered; the sine, locked to the same phase, reinforces the fundamental.
    out[i] = 0.42 * env * (lp.lowpass(square(phase, step)) * 0.8 + 0.3 * sine(phase));
  }
  return out;
}

Samples pizzicato(double hz, double held) {
  const double length = held + 0.12;
  const int n = samples_for(length);
  Samples out(n);
  OnePole lp(std::min(1400.0, hz * 6));
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / SAMPLE_RATE;
    double env = strike(t, 0.004, 0.45);
    // After the hold, a linear ramp damps the string to zero over the extra 0.12 s, halfway at
    // 0.06 s. It keeps the buffer's end from clicking.
    if (t > held) env *= std::max(0.0, 1.0 - (t - held) / 0.12);
    phase += hz / SAMPLE_RATE;
    out[i] =
        0.6 * env *
        lp.lowpass(triangle(phase) + 0.35 * sine(2 * phase) + 0.2 * saw(phase, hz / SAMPLE_RATE));
  }
  return out;
}

Samples glock(double hz, double held) {
  // A struck bar is not damped on release, so short notes still ring for 1.4 s.
  const double length = std::max(held, 1.4);
  const int n = samples_for(length);
  // The partials are added one after another, so the buffer has to start at zero.
  Samples out(n, 0.0);
  const double ratios[3] = {1.0, 2.76, 5.4}, gains[3] = {1.0, 0.35, 0.12},
               taus[3] = {0.9, 0.3, 0.1};
  for (int p = 0; p < 3; ++p) {
    const double f = hz * ratios[p];
    // Partials too close to Nyquist are dropped to avoid aliasing; high notes lose the 5.4 ratio
    // first.
    if (f > NYQUIST * 0.9) continue;
    for (int i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) / SAMPLE_RATE;
      // The frequency is constant here, so f * t gives the phase without a running sum.
      out[i] += 0.35 * gains[p] * strike(t, 0.002, taus[p]) * sine(f * t);
    }
  }
  return out;
}

Samples snare(int variant) {
  // The variant changes only the noise seed; filter and envelope stay the same.
  Samples out =
      noise_hit(100 + variant, 0.28, 0.001, 0.075, Biquad(Biquad::Kind::BandPass, 1900, 0.7));
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / SAMPLE_RATE;
    // A 185 Hz tone adds the drum's body and dies away faster than the noise.
    out[i] = 0.9 * out[i] + 0.45 * strike(t, 0.001, 0.035) * sine(185 * t);
  }
  return out;
}

Samples bass_drum() {
  const int n = samples_for(0.45);
  Samples out(n);
  WhiteNoise noise(7);
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / SAMPLE_RATE;
    // The pitch drops from 123 Hz towards 48 Hz, passing about 76 Hz at 35 ms.
    phase += (48.0 + 75.0 * std::exp(-t / 0.035)) / SAMPLE_RATE;
    out[i] = 0.95 * strike(t, 0.002, 0.17) * sine(phase) +
             0.25 * noise.next() * strike(t, 0.0005, 0.004);
  }
  return out;
}

Samples hihat(int variant) {
  return noise_hit(200 + variant, 0.12, 0.0005, 0.028, Biquad(Biquad::Kind::HighPass, 4200, 0.7));
}

Samples crash() {
  Samples out = noise_hit(300, 1.8, 0.002, 0.55, Biquad(Biquad::Kind::HighPass, 2800, 0.6));
  for (double& v : out) v *= 0.8;
  return out;
}

Samples timpani(double hz) {
  const int n = samples_for(1.6);
  Samples out(n);
  WhiteNoise noise(400);
  OnePole thump(350);
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / SAMPLE_RATE;
    const double f = hz * (1.0 + 0.025 * std::exp(-t / 0.05));
    // The phase is left unwrapped because the overtones multiply it: wrapping at 1 would make 1.5
    // * phase jump by half a cycle.
    phase += f / SAMPLE_RATE;
    out[i] = 0.8 * strike(t, 0.003, 0.7) * sine(phase) +
             0.25 * strike(t, 0.003, 0.3) * sine(1.5 * phase) +
             0.12 * strike(t, 0.003, 0.2) * sine(1.99 * phase) +
             0.9 * thump.lowpass(noise.next()) * strike(t, 0.001, 0.03);
  }
  return out;
}

Samples tom(double hz) {
  const int n = samples_for(0.5);
  Samples out(n);
  WhiteNoise noise(500);
  OnePole thump(800);
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / SAMPLE_RATE;
    // The pitch starts 30% high and falls back: a 100 Hz tom begins at 130 Hz and is near 111 Hz
    // after 60 ms.
    phase += hz * (1.0 + 0.3 * std::exp(-t / 0.06)) / SAMPLE_RATE;
    out[i] = 0.8 * strike(t, 0.002, 0.16) * sine(phase) +
             0.5 * thump.lowpass(noise.next()) * strike(t, 0.001, 0.02);
  }
  return out;
}

}  // namespace assets
