// Oscillators, envelopes, filters, reverb, levelling and the wave writer.
#include "tools/assets/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <numbers>

namespace assets {

namespace {

constexpr double PI = std::numbers::pi;
constexpr int SINE_TABLE_SIZE = 4096;

// The mix by role, with headroom for the sounds the game plays together
// (the mixer clips their sum): effects at half of full scale, music 6 dB
// under them.
constexpr double EFFECT_PEAK = 0.5;
constexpr double MUSIC_PEAK = 0.25;
// The corner of the DC-blocking high-pass every sound goes through.
constexpr double DC_CORNER_HZ = 20.0;

const std::array<double, SINE_TABLE_SIZE + 1>& sine_table() {
  static const std::array<double, SINE_TABLE_SIZE + 1> table = [] {
    std::array<double, SINE_TABLE_SIZE + 1> t{};
    for (int i = 0; i <= SINE_TABLE_SIZE; ++i) t[i] = std::sin(2.0 * PI * i / SINE_TABLE_SIZE);
    return t;
  }();
  return table;
}

double poly_blep(double t, double dt) {
  if (dt <= 0) return 0;
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

double wrap01(double phase) {
  return phase - std::floor(phase);
}

// One-pole DC blocker: y[n] = x[n] - x[n-1] + r y[n-1]. With `circular`
// the buffer is a loop and is run twice, so the filter's state at the end
// carries over into the start and the seam stays clean.
void block_dc(Samples& s, bool circular) {
  if (s.empty()) return;
  const double r = std::exp(-2.0 * PI * DC_CORNER_HZ / OUTPUT_RATE);
  const Samples raw = s;
  double x1 = circular ? raw.back() : 0.0, y1 = 0;
  const int passes = circular ? 2 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    for (size_t i = 0; i < raw.size(); ++i) {
      const double y = raw[i] - x1 + r * y1;
      x1 = raw[i];
      y1 = y;
      if (pass == passes - 1) s[i] = y;
    }
  }
}

// From SAMPLE_RATE to OUTPUT_RATE: a Blackman-windowed sinc low-pass with its
// corner at 5 kHz, every OVERSAMPLE-th sample kept. With `circular` the
// buffer is a loop and the filter reads across its seam.
Samples to_output_rate(const Samples& in, bool circular) {
  constexpr int HALF = 96;
  constexpr double CUTOFF = 5000.0 / SAMPLE_RATE;
  std::array<double, 2 * HALF + 1> taps{};
  double sum = 0;
  for (int k = -HALF; k <= HALF; ++k) {
    const double x = 2 * CUTOFF * k;
    const double sinc = k == 0 ? 1.0 : std::sin(PI * x) / (PI * x);
    const double window = 0.42 + 0.5 * std::cos(PI * k / HALF) + 0.08 * std::cos(2 * PI * k / HALF);
    taps[static_cast<size_t>(k + HALF)] = sinc * window;
    sum += sinc * window;
  }
  const long n = static_cast<long>(in.size());
  Samples out;
  out.reserve(in.size() / OVERSAMPLE + 1);
  for (long i = 0; i < n; i += OVERSAMPLE) {
    double v = 0;
    for (int k = -HALF; k <= HALF; ++k) {
      long j = i + k;
      if (circular) {
        j = ((j % n) + n) % n;
      } else if (j < 0 || j >= n) {
        continue;
      }
      v += in[static_cast<size_t>(j)] * taps[static_cast<size_t>(k + HALF)];
    }
    out.push_back(v / sum);
  }
  return out;
}

// Scales the sound so that its highest peak is `peak`.
void scale_to_peak(Samples& s, double peak) {
  double top = 0;
  for (double v : s) top = std::max(top, std::abs(v));
  if (top <= 1e-12) return;
  for (double& v : s) v *= peak / top;
}

void put_u16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void put_u32(std::vector<uint8_t>& out, uint32_t v) {
  put_u16(out, v & 0xFFFF);
  put_u16(out, v >> 16);
}

void put_tag(std::vector<uint8_t>& out, const char* tag) {
  out.insert(out.end(), tag, tag + 4);
}

}  // namespace

int samples_for(double seconds) {
  return static_cast<int>(std::lround(seconds * SAMPLE_RATE));
}

double midi_to_hz(double note) {
  return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

double sine(double phase) {
  const double p = wrap01(phase) * SINE_TABLE_SIZE;
  const int i = static_cast<int>(p);
  const double f = p - i;
  const auto& t = sine_table();
  return t[i] + (t[i + 1] - t[i]) * f;
}

double saw(double phase, double step) {
  const double t = wrap01(phase);
  return 2.0 * t - 1.0 - poly_blep(t, step);
}

double square(double phase, double step) {
  const double t = wrap01(phase);
  double v = t < 0.5 ? 1.0 : -1.0;
  v += poly_blep(t, step);
  v -= poly_blep(wrap01(t + 0.5), step);
  return v;
}

double triangle(double phase) {
  const double t = wrap01(phase);
  return t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t;
}

double adsr(double t, double length, double attack, double decay, double sustain, double release) {
  if (t < 0) return 0;
  double level;
  if (t < attack) {
    level = t / attack;
  } else if (t < attack + decay) {
    level = 1.0 - (1.0 - sustain) * (t - attack) / decay;
  } else {
    level = sustain;
  }
  if (t > length) {
    // The release starts from wherever the note was when it was let go.
    const double held = adsr(length, length, attack, decay, sustain, release);
    const double r = (t - length) / release;
    level = r >= 1.0 ? 0.0 : held * (1.0 - r) * (1.0 - r);
  }
  return level;
}

double strike(double t, double attack, double tau) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / tau);
}

void OnePole::set_cutoff(double cutoff_hz) {
  a_ = 1.0 - std::exp(-2.0 * PI * std::min(cutoff_hz, NYQUIST * 0.98) / SAMPLE_RATE);
}

double OnePole::lowpass(double x) {
  z_ += a_ * (x - z_);
  return z_;
}

void Biquad::set(double freq_hz) {
  const double f = std::clamp(freq_hz, 20.0, NYQUIST * 0.95);
  const double w = 2.0 * PI * f / SAMPLE_RATE;
  const double cw = std::cos(w), alpha = std::sin(w) / (2.0 * q_);
  const double a0 = 1.0 + alpha;
  switch (kind_) {
    case Kind::LowPass:
      b0_ = (1.0 - cw) / 2.0;
      b1_ = 1.0 - cw;
      b2_ = b0_;
      break;
    case Kind::HighPass:
      b0_ = (1.0 + cw) / 2.0;
      b1_ = -(1.0 + cw);
      b2_ = b0_;
      break;
    case Kind::BandPass:
      b0_ = alpha;
      b1_ = 0.0;
      b2_ = -alpha;
      break;
  }
  b0_ /= a0;
  b1_ /= a0;
  b2_ /= a0;
  a1_ = -2.0 * cw / a0;
  a2_ = (1.0 - alpha) / a0;
}

double Biquad::process(double x) {
  const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return y;
}

void mix_into(Samples& out, const Samples& sound, int at, double gain, bool wrap) {
  const int n = static_cast<int>(out.size());
  if (n == 0) return;
  for (size_t i = 0; i < sound.size(); ++i) {
    int k = at + static_cast<int>(i);
    if (wrap) {
      k %= n;
      if (k < 0) k += n;
    } else if (k < 0 || k >= n) {
      continue;
    }
    out[k] += sound[i] * gain;
  }
}

void add_reverb(Samples& s, double wet, double room, bool circular) {
  if (s.empty()) return;
  const int comb_delays[4] = {samples_for(0.0297), samples_for(0.0371), samples_for(0.0411),
                              samples_for(0.0437)};
  const int allpass_delays[2] = {samples_for(0.005), samples_for(0.0017)};
  std::vector<std::vector<double>> combs, allpasses;
  for (int d : comb_delays) combs.emplace_back(d, 0.0);
  for (int d : allpass_delays) allpasses.emplace_back(d, 0.0);
  std::vector<size_t> comb_pos(4, 0), allpass_pos(2, 0);
  OnePole damping(3000);
  const Samples dry = s;
  const int passes = circular ? 2 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    for (size_t i = 0; i < dry.size(); ++i) {
      const double x = dry[i];
      double sum = 0;
      for (int c = 0; c < 4; ++c) {
        double& cell = combs[c][comb_pos[c]];
        const double out = cell;
        cell = x + out * room;
        comb_pos[c] = (comb_pos[c] + 1) % combs[c].size();
        sum += out;
      }
      double y = damping.lowpass(sum * 0.25);
      for (int a = 0; a < 2; ++a) {
        double& cell = allpasses[a][allpass_pos[a]];
        const double delayed = cell;
        cell = y + delayed * 0.5;
        y = delayed - 0.5 * cell;
        allpass_pos[a] = (allpass_pos[a] + 1) % allpasses[a].size();
      }
      if (pass == passes - 1) s[i] = x + wet * y;
    }
  }
}

double loudness(const Samples& s) {
  const int window = samples_for(0.1);
  std::vector<double> powers;
  for (size_t start = 0; start + window <= s.size(); start += window) {
    double sum = 0;
    for (int i = 0; i < window; ++i) sum += s[start + i] * s[start + i];
    powers.push_back(sum / window);
  }
  if (powers.empty()) return 0;
  const double loudest = *std::max_element(powers.begin(), powers.end());
  double sum = 0;
  int count = 0;
  for (double p : powers) {
    if (p >= loudest * 0.01) {  // within 20 dB
      sum += p;
      ++count;
    }
  }
  return std::sqrt(sum / count);
}

void finish_effect(Samples& s) {
  s = to_output_rate(s, false);
  block_dc(s, false);
  scale_to_peak(s, EFFECT_PEAK);
  const int fade_in = std::min<int>(samples_for(0.003) / OVERSAMPLE, static_cast<int>(s.size()));
  const int fade_out = std::min<int>(samples_for(0.05) / OVERSAMPLE, static_cast<int>(s.size()));
  for (int i = 0; i < fade_in; ++i) s[i] *= static_cast<double>(i) / fade_in;
  for (int i = 0; i < fade_out; ++i) s[s.size() - 1 - i] *= static_cast<double>(i) / fade_out;
}

void finish_loop(Samples& s) {
  s = to_output_rate(s, true);
  block_dc(s, true);
  scale_to_peak(s, MUSIC_PEAK);
}

bool write_wav(const std::string& path, const Samples& s, uint32_t dither_seed) {
  // Triangular dither of one step and second-order noise shaping: the
  // quantisation error is fed back so that its noise leaves the low and middle
  // frequencies, where quiet tails would otherwise turn to grit, and moves up
  // toward the top of the band. Digital silence stays exactly on the centre.
  Rng rng(dither_seed);
  std::vector<uint8_t> data;
  data.reserve(s.size());
  double e1 = 0, e2 = 0;
  for (double v : s) {
    if (v == 0.0) {
      data.push_back(128);
      e1 = e2 = 0;
      continue;
    }
    const double wanted = 127.0 * v - (1.5 * e1 - 0.6 * e2);
    const double dither = rng.uniform() - rng.uniform();
    const long q = std::clamp(std::lround(wanted + dither), -127L, 127L);
    e2 = e1;
    e1 = static_cast<double>(q) - wanted;
    data.push_back(static_cast<uint8_t>(128 + q));
  }
  std::vector<uint8_t> out;
  const uint32_t data_size = static_cast<uint32_t>(data.size());
  const uint32_t padded = data_size + (data_size & 1);  // chunks are word aligned
  put_tag(out, "RIFF");
  put_u32(out, 4 + (8 + 18) + (8 + padded));
  put_tag(out, "WAVE");
  // The format chunk is a whole WAVEFORMATEX (18 bytes, no extra data), as the
  // game reads 18 bytes of it.
  put_tag(out, "fmt ");
  put_u32(out, 18);
  put_u16(out, 1);  // PCM
  put_u16(out, 1);  // mono
  put_u32(out, OUTPUT_RATE);
  put_u32(out, OUTPUT_RATE);  // bytes per second
  put_u16(out, 1);            // block alignment
  put_u16(out, 8);            // bits per sample
  put_u16(out, 0);            // no extra format bytes
  put_tag(out, "data");
  put_u32(out, data_size);
  out.insert(out.end(), data.begin(), data.end());
  if (data_size & 1) out.push_back(128);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  return static_cast<bool>(file);
}

}  // namespace assets
