// The sound side of the asset generator: sample buffers at the game's rate,
// oscillators, envelopes, filters, a small reverb, loudness levelling and the
// 8-bit wave writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/assets/noise.h"

namespace assets {

// The game plays every sound as 8-bit mono at 11025 samples a second. Sounds
// are rendered four times faster than that, so that oscillators, saturation
// and noise do not fold back, and are band-limited down to the game's rate
// when they are finished (finish_effect, finish_loop).
constexpr int OUTPUT_RATE = 11025;
constexpr int OVERSAMPLE = 4;
constexpr int SAMPLE_RATE = OUTPUT_RATE * OVERSAMPLE;
constexpr double NYQUIST = SAMPLE_RATE / 2.0;

using Samples = std::vector<double>;  // -1..1 full scale

int samples_for(double seconds);
double midi_to_hz(double note);

// Oscillators take the phase in cycles. saw and square are band-limited with
// polyBLEP corrections, `step` being the phase advance per sample.
double sine(double phase);
double saw(double phase, double step);
double square(double phase, double step);
double triangle(double phase);

// Envelopes over time t in seconds.
// Attack-decay-sustain-release: rises in `attack`, falls to `sustain` in
// `decay`, holds until `length`, then dies away over `release`.
double adsr(double t, double length, double attack, double decay, double sustain, double release);
// A fast rise and an exponential fall with time constant tau.
double strike(double t, double attack, double tau);

// A one-pole lowpass; highpass() gives the complement.
class OnePole {
 public:
  explicit OnePole(double cutoff_hz) { set_cutoff(cutoff_hz); }
  void set_cutoff(double cutoff_hz);
  double lowpass(double x);
  double highpass(double x) { return x - lowpass(x); }

 private:
  double a_ = 0;
  double z_ = 0;
};

// A second-order filter (the usual audio cookbook forms).
class Biquad {
 public:
  enum class Kind { LowPass, HighPass, BandPass };
  Biquad(Kind kind, double freq_hz, double q) : kind_(kind), q_(q) { set(freq_hz); }
  // Moves the corner or centre frequency, keeping the filter's memory.
  void set(double freq_hz);
  double process(double x);

 private:
  Kind kind_;
  double q_;
  double b0_ = 0, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// White noise from a seeded generator.
class WhiteNoise {
 public:
  static constexpr double NOISE_SCALE = 2.0;  // the square root of OVERSAMPLE
  explicit WhiteNoise(uint32_t seed) : rng_(seed) {}
  // Scaled with the oversampling so that its power per hertz, and so the
  // level of filtered noise, is that of noise at the game's rate.
  double next() { return (rng_.uniform() * 2.0 - 1.0) * NOISE_SCALE; }

 private:
  Rng rng_;
};

// Adds `sound` times `gain` into `out` from sample `at` on. With wrap, what
// runs past the end comes back in at the start: a music loop's tails ring into
// its beginning, so the loop has no seam.
void mix_into(Samples& out, const Samples& sound, int at, double gain, bool wrap);

// A small room: four feedback combs and two allpasses. With `circular` the
// buffer is treated as a loop, run twice so that the reverb's state at the end
// carries over into the start.
void add_reverb(Samples& s, double wet, double room, bool circular);

// Loudness as heard: the RMS of the 100 ms windows that lie within 20 dB of the
// loudest one, so that the silent tail of an effect does not count.
double loudness(const Samples& s);

// The mix by role. Both take out any DC offset with a high-pass around 20 Hz
// (run around the loop for music, so its seam stays clean). Effects then peak
// at 0.5 of full scale and get short fades at both ends so they start and
// stop on the centre line without a click; music peaks 6 dB lower, at 0.25.
// The headroom is for the game's mixer, which sums the sounds playing
// together and clips the sum: the title march under the alarm, the blast and
// the siren of the story, or a level's music under the gun and a kill.
// Both bring the sound from SAMPLE_RATE down to OUTPUT_RATE first, through a
// windowed-sinc low-pass at 5 kHz (run around the loop for music).
void finish_effect(Samples& s);
void finish_loop(Samples& s);

// Writes a RIFF wave: a PCM format chunk first (1 channel, 11025 Hz, 8 bits
// unsigned, centred on 128; 18 bytes), then the data chunk. Noise-shaped
// triangular dither from a fixed seed keeps quiet tails smooth and the output
// repeatable.
bool write_wav(const std::string& path, const Samples& s, uint32_t dither_seed);

}  // namespace assets
