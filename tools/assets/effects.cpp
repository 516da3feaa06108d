// The sound effects, each built from noise, oscillators and envelopes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "tools/assets/sounds.h"
#include "tools/assets/speech.h"

namespace assets {

namespace {

constexpr double TWO_PI = 2.0 * std::numbers::pi;

double time_of(int i) {
  return static_cast<double>(i) / SAMPLE_RATE;
}

// Warm saturation that rounds off the loudest moments of a blast.
void saturate(Samples& s, double drive) {
  for (double& v : s) v = std::tanh(v * drive) / std::tanh(drive);
}

// Small speakers and laptops play little below 150 Hz: a gun or a blast whose
// weight lies down there is not heard on them. Cuts what lies under `hz` with
// a fourth-order high-pass (two second-order stages).
void cut_rumble(Samples& s, double hz) {
  Biquad a(Biquad::Kind::HighPass, hz, 0.54), b(Biquad::Kind::HighPass, hz, 1.31);
  for (double& v : s) v = b.process(a.process(v));
}

// The body of an explosion: noise through a lowpass that closes as the blast
// dies, its weight in the low middle (a few hundred hertz), over a falling
// boom that starts in the same band and sinks toward its floor.
Samples blast(uint32_t seed, double seconds, double tau, double boom_low, double boom_high,
              double open_hz) {
  const int n = samples_for(seconds);
  Samples out(n);
  WhiteNoise noise(seed);
  Biquad lp(Biquad::Kind::LowPass, open_hz, 0.8);
  Biquad body(Biquad::Kind::BandPass, 420, 0.9);
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    const double t = time_of(i);
    lp.set(520 + open_hz * std::exp(-t / (tau * 0.35)));
    const double x = noise.next();
    const double rumble = (lp.process(x) + 1.2 * body.process(x)) * strike(t, 0.004, tau);
    phase += (boom_low + (boom_high - boom_low) * std::exp(-t / 0.15)) / SAMPLE_RATE;
    const double boom = sine(phase) * strike(t, 0.006, tau * 0.8);
    out[i] = 1.1 * rumble + 0.5 * boom;
  }
  return out;
}

// A burst of noise in the 2 to 4 kHz band: the crack that cuts through.
Samples crack_band(uint32_t seed, double seconds, double tau) {
  const int n = samples_for(seconds);
  Samples out(n);
  WhiteNoise noise(seed);
  Biquad band(Biquad::Kind::BandPass, 2900, 1.1);
  for (int i = 0; i < n; ++i) out[i] = band.process(noise.next()) * strike(time_of(i), 0.0005, tau);
  return out;
}

// The first instant of a detonation or a gun's report: a few milliseconds of
// broadband crack, a hard click and bright noise that has died before the body
// of the sound builds up. `brightness` sets how much of it lies above 2 kHz.
Samples crack(uint32_t seed, double length, double brightness) {
  const int n = samples_for(length * 6);
  Samples out(n, 0.0);
  WhiteNoise noise(seed);
  OnePole dull(2000);
  for (int i = 0; i < n; ++i) {
    const double t = time_of(i);
    const double x = noise.next();
    const double bright = x - dull.lowpass(x);
    const double env = strike(t, 0.0003, length);
    out[i] = env * (brightness * bright * 1.6 + (1 - brightness) * x) + (i == 0 ? 0.9 : 0.0);
  }
  return out;
}

// How far the body of a blast or a gun's report follows its opening crack.
constexpr double BODY_DELAY = 0.006;

// Scattered clicks of bandpassed noise: crackle and falling debris.
Samples debris(uint32_t seed, double seconds, double start, double density, double tau,
               double centre_hz) {
  const int n = samples_for(seconds);
  Samples out(n, 0.0);
  Rng rng(seed);
  WhiteNoise noise(seed + 1);
  Biquad band(Biquad::Kind::BandPass, centre_hz, 1.2);
  double ring = 0;
  // Each click rings down by 0.992 per sample at the game's rate.
  const double RING_DECAY = std::pow(0.992, static_cast<double>(OUTPUT_RATE) / SAMPLE_RATE);
  for (int i = 0; i < n; ++i) {
    const double t = time_of(i);
    if (t >= start && rng.uniform() < density * std::exp(-(t - start) / tau) / SAMPLE_RATE)
      ring = rng.range(0.4, 1.0);
    ring *= RING_DECAY;
    out[i] = band.process(noise.next() * ring);
  }
  return out;
}

// How long a Morse code takes to send (see add_morse).
double morse_length(const char* code, double unit) {
  double t = 0;
  for (const char* c = code; *c; ++c) t += *c == ' ' ? 2 * unit : (*c == '-' ? 3 : 1) * unit + unit;
  return t;
}

// A Morse tone: dots and dashes written as '.', '-', and ' ' for a gap.
void add_morse(Samples& out, const char* code, double start, double unit, double hz, double gain) {
  double t = start;
  for (const char* c = code; *c; ++c) {
    const double length = *c == '-' ? 3 * unit : unit;
    if (*c != ' ') {
      const int from = samples_for(t), count = samples_for(length);
      for (int i = 0; i < count && from + i < static_cast<int>(out.size()); ++i) {
        const double u = time_of(i);
        const double edge = std::min({1.0, u / 0.004, (length - u) / 0.004});
        out[from + i] += gain * std::max(0.0, edge) * sine(hz * u);
      }
      t += length + unit;
    } else {
      t += 2 * unit;
    }
  }
}

}  // namespace

Samples make_exp1() {
  // A submarine or plane blown apart: a sharp blast with crackle.
  // The crack first, the blast's body a few milliseconds behind it.
  Samples out(samples_for(1.6), 0.0);
  mix_into(out, blast(11, 1.6, 0.33, 170, 300, 3200), samples_for(BODY_DELAY), 1.0, false);
  const Samples crackle = debris(12, 1.6, 0.02, 90, 0.35, 2200);
  mix_into(out, crackle, 0, 0.6, false);
  mix_into(out, crack_band(14, 0.3, 0.04), 0, 1.6, false);
  mix_into(out, crack(13, 0.006, 0.7), 0, 2.2, false);
  saturate(out, 1.6);
  cut_rumble(out, 120);
  finish_effect(out);
  return out;
}

Samples make_exp2() {
  // A wreck crashing onto the destroyer: a metallic clang, a heavy double
  // blast and debris raining down on the deck.
  const double seconds = 2.6;
  Samples out(samples_for(seconds), 0.0);
  mix_into(out, blast(21, seconds, 0.55, 160, 280, 2600), samples_for(BODY_DELAY), 1.0, false);
  mix_into(out, blast(22, seconds, 0.4, 150, 240, 1800), samples_for(0.14), 0.7, false);
  mix_into(out, crack_band(25, 0.4, 0.05), 0, 1.4, false);
  const double partials[] = {178, 291, 437, 583, 809, 1130};
  for (size_t p = 0; p < std::size(partials); ++p) {
    for (int i = 0; i < samples_for(1.2); ++i) {
      const double t = time_of(i);
      out[i] += 0.2 / (1 + p * 0.4) * strike(t, 0.001, 0.5 - p * 0.06) * sine(partials[p] * t);
    }
  }
  mix_into(out, debris(23, seconds, 0.25, 60, 0.8, 1600), 0, 0.7, false);
  mix_into(out, crack(24, 0.008, 0.6), 0, 2.6, false);
  saturate(out, 1.8);
  add_reverb(out, 0.2, 0.7, false);
  cut_rumble(out, 120);
  finish_effect(out);
  return out;
}

Samples make_hweapon1() {
  // The deck gun: a hard crack in the 2 to 4 kHz band, the muzzle's bark in
  // the low middle, and its slap off the sea; nothing of weight below the
  // band small speakers play.
  const int n = samples_for(0.9);
  Samples out(n, 0.0);
  WhiteNoise noise(31);
  OnePole crack_hp(1300);
  Biquad body_band(Biquad::Kind::BandPass, 380, 0.8), bright(Biquad::Kind::BandPass, 3000, 1.2);
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    const double t = time_of(i);
    const double x = noise.next();
    const double crack = (crack_hp.highpass(x) + 1.5 * bright.process(x)) * strike(t, 0.0005, 0.02);
    // The body follows the crack by a few milliseconds.
    const double body = body_band.process(x) * strike(t - BODY_DELAY, 0.002, 0.07);
    phase += (190 + 260 * std::exp(-t / 0.025)) / SAMPLE_RATE;
    const double boom = sine(phase) * strike(t - BODY_DELAY, 0.002, 0.06);
    out[i] = 1.2 * crack + 2.6 * body + 0.5 * boom;
  }
  Samples echo = out;
  OnePole echo_lp(1500);
  for (double& v : echo) v = echo_lp.lowpass(v);
  mix_into(out, echo, samples_for(0.11), 0.35, false);
  mix_into(out, echo, samples_for(0.24), 0.15, false);
  mix_into(out, crack(32, 0.004, 0.8), 0, 2.0, false);
  saturate(out, 1.5);
  cut_rumble(out, 120);
  finish_effect(out);
  return out;
}

Samples make_sonar() {
  // A ping ringing out through the water with a long underwater tail, and its
  // fainter echo a second later, over a quiet bed of sea noise.
  const double seconds = 4.0;
  const int n = samples_for(seconds);
  Samples out(n, 0.0);
  WhiteNoise noise(41);
  OnePole sea(300);
  for (int i = 0; i < n; ++i) {
    const double t = time_of(i);
    double v = 0.8 * strike(t, 0.004, 0.45) * (sine(1320 * t) + 0.15 * sine(2640 * t));
    const double te = t - 1.25;
    v += 0.3 * strike(te, 0.02, 0.4) * sine(1304 * te);
    const double bed = std::min({1.0, t / 0.3, (seconds - t) / 0.5});
    v += 0.12 * bed * sea.lowpass(noise.next());
    out[i] = v;
  }
  // Two passes of the room: the water rings on long after the ping.
  add_reverb(out, 0.55, 0.9, false);
  add_reverb(out, 0.35, 0.93, false);
  finish_effect(out);
  return out;
}

Samples make_siren() {
  // An air-raid siren winding up, wailing, and running down: two rotors a
  // minor third apart, rich in harmonics.
  const double seconds = 6.0;
  const int n = samples_for(seconds);
  Samples out(n);
  double pa = 0, pb = 0;
  for (int i = 0; i < n; ++i) {
    const double t = time_of(i);
    double f;
    if (t < 2.2) {
      const double u = t / 2.2;
      f = 90 + 390 * (1 - (1 - u) * (1 - u));
    } else if (t < 3.6) {
      f = 480 + 6 * std::sin(TWO_PI * 3 * t);
    } else {
      const double u = (t - 3.6) / (seconds - 3.6);
      f = 480 - 360 * u * u;
    }
    pa += f / SAMPLE_RATE;
    pb += f * 1.19 / SAMPLE_RATE;
    auto tone = [](double p) {
      return sine(p) + 0.35 * sine(2 * p) + 0.18 * sine(3 * p) + 0.08 * sine(4 * p);
    };
    const double env = std::min(1.0, t / 0.4) * std::min(1.0, (seconds - t) / 1.0);
    out[i] = env * (tone(pa) + 0.8 * tone(pb));
  }
  add_reverb(out, 0.3, 0.8, false);
  finish_effect(out);
  return out;
}

Samples make_engines() {
  // Two radial engines passing overhead: the exhaust's firing harmonics up to
  // about 2 kHz, the propellers' beat, the two engines beating against each
  // other, and the pitch dropping as they go by.
  const double seconds = 4.0;
  const int n = samples_for(seconds);
  Samples out(n);
  WhiteNoise noise(51);
  OnePole lp(2000), noise_lp(2400), rumble_hp(140);
  Biquad exhaust(Biquad::Kind::BandPass, 900, 0.7);
  double pa = 0, pb = 0;
  for (int i = 0; i < n; ++i) {
    const double t = time_of(i);
    const double u = t / seconds;
    const double doppler = 1.06 - 0.12 * (0.5 + 0.5 * std::tanh((u - 0.5) * 6));
    // Nine cylinders firing: the fundamentals near 140 Hz, rich above.
    const double fa = 141 * doppler, fb = 147.6 * doppler;
    pa += fa / SAMPLE_RATE;
    pb += fb / SAMPLE_RATE;
    const double pulses = square(pa, fa / SAMPLE_RATE) * 0.6 + saw(pa * 2, 2 * fa / SAMPLE_RATE) +
                          0.8 * saw(pb, fb / SAMPLE_RATE);
    // Three-bladed propellers: a throb at the blade rate.
    const double blades = 0.7 + 0.3 * sine(pa / 3.0 * 0.55);
    const double swell = 0.25 + 0.75 * std::exp(-std::pow((u - 0.5) / 0.28, 2));
    const double hiss = noise_lp.lowpass(noise.next());
    const double body = rumble_hp.highpass(lp.lowpass(pulses));
    out[i] = swell * blades * (body + 0.9 * exhaust.process(pulses) + 0.35 * hiss);
  }
  finish_effect(out);
  return out;
}

Samples make_wind() {
  // Wind over open water: gusting noise through a wandering band, with a thin
  // whistle riding on the gusts.
  const double seconds = 6.0;
  const int n = samples_for(seconds);
  Samples out(n);
  WhiteNoise noise(61);
  Biquad band(Biquad::Kind::BandPass, 500, 1.4), whistle(Biquad::Kind::BandPass, 900, 9);
  for (int i = 0; i < n; ++i) {
    const double t = time_of(i);
    band.set(480 + 260 * std::sin(TWO_PI * t / 2.9) + 120 * std::sin(TWO_PI * t / 1.3));
    whistle.set(980 + 180 * std::sin(TWO_PI * t / 2.1));
    const double gust =
        0.55 + 0.3 * std::sin(TWO_PI * t / 2.3 + 1) + 0.15 * std::sin(TWO_PI * t / 0.9);
    const double x = noise.next();
    const double env = std::min(1.0, t / 0.6) * std::min(1.0, (seconds - t) / 0.8);
    out[i] = env * gust * (band.process(x) + 0.5 * gust * whistle.process(x));
  }
  finish_effect(out);
  return out;
}

namespace {

// The voice on the radio net, and the sailor who shouts the alarm.
const SpeechVoice COMMAND_VOICE{"en-us+m3", 162, 34};

// The call from command lasts 95,792 samples at the game's rate (8.69 s), as
// the file always has: the voice, after the call sign, fits in it.
constexpr int CALL_SAMPLES = 95792 * OVERSAMPLE;
const SpeechVoice SAILOR_VOICE{"en-us+m1", 175, 58};

// A squelch burst: the band of static that opens or closes a radio call, at
// `gain` (about the voice's level: it frames the call, it does not drown it).
void add_squelch(Samples& out, double start, double length, uint32_t seed, double gain) {
  WhiteNoise noise(seed);
  Biquad band(Biquad::Kind::BandPass, 1500, 0.6);
  const int from = samples_for(start), count = samples_for(length);
  for (int i = 0; i < count && from + i < static_cast<int>(out.size()); ++i) {
    if (from + i < 0) continue;
    const double u = time_of(i);
    const double env = std::min({1.0, u / 0.005, (length - u) / 0.02});
    out[from + i] += gain * std::max(0.0, env) * band.process(noise.next());
  }
}

// Brings the few loudest syllables of a voice down toward the rest: no
// sample over `share` of the voice's peak, the gain dipping over 3 ms before
// a loud one and coming back over 60 ms after it. The call's level is set by
// its peak, so the voice as a whole then comes out louder.
void even_out_syllables(Samples& s, double share) {
  double top = 0;
  for (double v : s) top = std::max(top, std::abs(v));
  if (top <= 0) return;
  const double ceiling = share * top;
  const int n = static_cast<int>(s.size());
  std::vector<double> gain(s.size(), 1.0);
  for (int i = 0; i < n; ++i)
    if (std::abs(s[i]) > ceiling) gain[i] = ceiling / std::abs(s[i]);
  const double fall = std::exp(-1.0 / samples_for(0.003));
  const double rise = std::exp(-1.0 / samples_for(0.06));
  std::vector<double> ahead(s.size(), 1.0);
  double g = 1.0;
  for (int i = n - 1; i >= 0; --i) ahead[i] = g = std::min(gain[i], 1.0 - (1.0 - g) * fall);
  g = 1.0;
  for (int i = 0; i < n; ++i) {
    g = std::min(ahead[i], 1.0 - (1.0 - g) * rise);
    s[i] *= g;
  }
}

// The battle-stations klaxon: blasts that rise and hold, one every 0.95 s.
Samples klaxon(double seconds, double blasts_until) {
  const int n = samples_for(seconds);
  Samples out(n, 0.0);
  Biquad horn_body(Biquad::Kind::BandPass, 820, 1.6);
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    const double t = time_of(i);
    const double cycle = std::fmod(t, 0.95);
    const bool sounding = cycle < 0.7 && t < blasts_until;
    const double f = 210 + 120 * (1 - std::exp(-cycle / 0.06));
    const double step = f / SAMPLE_RATE;
    phase += step;
    const double env = sounding ? std::min({1.0, cycle / 0.01, (0.7 - cycle) / 0.02}) : 0.0;
    const double raw = 0.6 * saw(phase, step) + 0.4 * square(phase * 1.003, step);
    out[i] = env * std::tanh(3.0 * (horn_body.process(raw) * 2.0 + 0.3 * raw));
  }
  add_reverb(out, 0.25, 0.7, false);
  return out;
}

}  // namespace

Samples make_misscom1() {
  // Command on the radio: the squelch opens, the call sign in Morse, the
  // orders spoken through a narrow, crackling band, and the squelch closes.
  Samples voice = speak(
      "Destroyer, this is command. Enemy forces closing on the harbour. "
      "Engage at once. Command out.",
      COMMAND_VOICE);
  if (voice.empty()) return {};
  radio_band(voice, 2.8, 73);
  even_out_syllables(voice, 0.45);
  // The call sign in Morse first; the voice after it, not over it.
  const char* call_sign = "-.-. --.-";
  const double morse_start = 0.18, morse_unit = 0.04;
  const double start = morse_start + morse_length(call_sign, morse_unit) + 0.12;
  const double seconds = static_cast<double>(CALL_SAMPLES) / SAMPLE_RATE;
  if (samples_for(start + 0.35) + static_cast<int>(voice.size()) > CALL_SAMPLES) {
    std::fprintf(stderr, "tm_assetgen: the call from command runs past its %.2f s\n", seconds);
    return {};
  }
  Samples out(CALL_SAMPLES, 0.0);
  WhiteNoise bed(71);
  Biquad bed_band(Biquad::Kind::BandPass, 1400, 0.5);
  Rng pops(72);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = time_of(static_cast<int>(i));
    const double open = std::min({1.0, t / 0.02, (seconds - t) / 0.05});
    out[i] = 0.03 * std::max(0.0, open) * bed_band.process(bed.next()) +
             (pops.uniform() < 0.001 ? pops.range(-0.25, 0.25) : 0.0);
  }
  add_squelch(out, 0.0, 0.12, 74, 0.6);
  add_morse(out, call_sign, morse_start, morse_unit, 820, 0.25);
  mix_into(out, voice, samples_for(start), 0.85 / 0.45, false);
  add_squelch(out, seconds - 0.3, 0.14, 75, 0.6);
  finish_effect(out);
  return out;
}

Samples make_take_cover() {
  // The klaxon sounds, and over it a sailor shouts the order.
  Samples voice = speak("Take cover! Take cover!", SAILOR_VOICE);
  if (voice.empty()) return {};
  radio_band(voice, 2.0, 81);  // through the ship's loudspeakers
  even_out_syllables(voice, 0.3);
  const double start = 0.75;
  const double seconds =
      std::max(3.0, start + voice.size() / static_cast<double>(SAMPLE_RATE) + 0.3);
  Samples out = klaxon(seconds, seconds - 0.2);
  for (double& v : out) v *= 0.5;  // the klaxon a little under the shout
  // The klaxon steps back 20 dB while the order is given, so that it does not
  // mask the words.
  const int from = samples_for(start), to = from + static_cast<int>(voice.size());
  const int ramp = samples_for(0.04);
  for (int i = 0; i < static_cast<int>(out.size()); ++i) {
    const int inside = std::min(i - (from - ramp), (to + ramp) - i);
    out[i] *= 1.0 - 0.9 * std::clamp(static_cast<double>(inside) / ramp, 0.0, 1.0);
  }
  mix_into(out, voice, from, 1.0 / 0.3, false);
  finish_effect(out);
  return out;
}

}  // namespace assets
