// espeak-ng through a pipe, the wave it writes, and the radio treatment.
#include "tools/assets/speech.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <vector>

extern char** environ;

namespace assets {

namespace {

#ifndef TM_ESPEAK_NG
#error "TM_ESPEAK_NG must name the espeak-ng program (set by CMake)"
#endif

// Runs the synthesiser with the wave on its standard output; the bytes it
// wrote, or nothing when it could not run or failed.
std::vector<uint8_t> run_espeak(const std::string& text, const SpeechVoice& voice) {
  const std::string speed = std::to_string(voice.words_per_minute);
  const std::string pitch = std::to_string(voice.pitch);
  std::vector<std::string> args = {TM_ESPEAK_NG, "--stdout", "-v",  voice.voice, "-s",
                                   speed,        "-p",       pitch, "--",        text};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_fds[1]);
  std::vector<uint8_t> out;
  if (spawned == 0) {
    uint8_t buffer[65536];
    for (;;) {
      const ssize_t got = read(pipe_fds[0], buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      out.insert(out.end(), buffer, buffer + got);
    }
  }
  close(pipe_fds[0]);
  if (spawned != 0) {
    std::fprintf(stderr, "tm_assetgen: cannot run %s: %s\n", TM_ESPEAK_NG, std::strerror(spawned));
    return {};
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "tm_assetgen: %s failed\n", TM_ESPEAK_NG);
    return {};
  }
  return out;
}

uint32_t u32(const std::vector<uint8_t>& d, size_t at) {
  return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}
uint16_t u16(const std::vector<uint8_t>& d, size_t at) {
  return static_cast<uint16_t>(d[at] | d[at + 1] << 8);
}

// The 16-bit mono samples of a RIFF wave at `rate`. The synthesiser streams,
// so its size fields claim more than it wrote: the data run to the end of
// what was read, never past it.
bool parse_wave(const std::vector<uint8_t>& d, std::vector<double>& samples, uint32_t& rate) {
  if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 ||
      std::memcmp(d.data() + 8, "WAVE", 4) != 0)
    return false;
  size_t at = 12;
  bool have_format = false;
  while (at + 8 <= d.size()) {
    const uint32_t size = u32(d, at + 4);
    const size_t body = at + 8;
    if (std::memcmp(d.data() + at, "fmt ", 4) == 0) {
      if (size < 16 || body + 16 > d.size()) return false;
      if (u16(d, body) != 1 || u16(d, body + 2) != 1 || u16(d, body + 14) != 16) return false;
      rate = u32(d, body + 4);
      have_format = true;
    } else if (std::memcmp(d.data() + at, "data", 4) == 0) {
      if (!have_format) return false;
      const size_t end = body + std::min<size_t>(size, d.size() - body);
      for (size_t i = body; i + 1 < end; i += 2)
        samples.push_back(static_cast<int16_t>(u16(d, i)) / 32768.0);
      return rate > 0;
    }
    if (size > d.size() - body) return false;
    at = body + size + (size & 1);
  }
  return false;
}

// From `rate` up to SAMPLE_RATE by a whole factor: zeros stuffed between the
// samples, then a Blackman-windowed sinc low-pass at the old rate's Nyquist.
Samples to_sample_rate(const std::vector<double>& in, int factor) {
  constexpr int HALF = 64;
  const double cutoff = 0.5 / factor * 0.9;
  std::vector<double> taps(2 * HALF + 1);
  double sum = 0;
  for (int k = -HALF; k <= HALF; ++k) {
    const double x = 2 * cutoff * k;
    const double sinc = k == 0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
    const double window = 0.42 + 0.5 * std::cos(std::numbers::pi * k / HALF) +
                          0.08 * std::cos(2 * std::numbers::pi * k / HALF);
    taps[static_cast<size_t>(k + HALF)] = sinc * window;
    sum += sinc * window;
  }
  const long n = static_cast<long>(in.size()) * factor;
  Samples out(static_cast<size_t>(n), 0.0);
  for (long i = 0; i < n; ++i) {
    double v = 0;
    for (int k = -HALF; k <= HALF; ++k) {
      const long j = i + k;
      if (j < 0 || j >= n || j % factor != 0) continue;
      v += in[static_cast<size_t>(j / factor)] * taps[static_cast<size_t>(k + HALF)];
    }
    out[static_cast<size_t>(i)] = v * factor / sum;
  }
  return out;
}

}  // namespace

Samples speak(const std::string& text, const SpeechVoice& voice) {
  const std::vector<uint8_t> wave = run_espeak(text, voice);
  std::vector<double> raw;
  uint32_t rate = 0;
  if (wave.empty()) return {};
  if (!parse_wave(wave, raw, rate) || raw.empty()) {
    std::fprintf(stderr, "tm_assetgen: %s wrote no wave it could read\n", TM_ESPEAK_NG);
    return {};
  }
  if (rate == 0 || SAMPLE_RATE % rate != 0) {
    std::fprintf(stderr, "tm_assetgen: %s wrote %u Hz, which does not divide %d\n", TM_ESPEAK_NG,
                 rate, SAMPLE_RATE);
    return {};
  }
  return to_sample_rate(raw, static_cast<int>(SAMPLE_RATE / rate));
}

void radio_band(Samples& s, double drive, uint32_t seed) {
  // The set's band, wide enough to keep the voice's own colour; a slow level
  // control, as a transmitter's, holding syllables at an even level without
  // changing their tone; a little saturation; hiss only while the voice is.
  Biquad low_cut(Biquad::Kind::HighPass, 300, 0.7), low_cut2(Biquad::Kind::HighPass, 300, 0.7);
  Biquad high_cut(Biquad::Kind::LowPass, 3600, 0.7), high_cut2(Biquad::Kind::LowPass, 3600, 0.7);
  WhiteNoise hiss(seed);
  OnePole follower(12), level_rise(80), level_fall(8);
  const double norm = [&] {
    double top = 0;
    for (double v : s) top = std::max(top, std::abs(v));
    return top > 0 ? 1.0 / top : 1.0;
  }();
  double held = 0;
  for (double& v : s) {
    const double band = high_cut2.process(high_cut.process(low_cut2.process(low_cut.process(v))));
    double voiced = band * norm;
    // The level: rises fast, falls slowly; the gain brings it toward 0.35.
    const double rise = level_rise.lowpass(std::abs(voiced));
    held = std::max(rise, level_fall.lowpass(rise));
    voiced *= std::min(4.0, 0.35 / std::max(held, 0.05));
    const double level = follower.lowpass(std::abs(voiced));
    v = std::tanh(drive * voiced) / std::tanh(drive) +
        hiss.next() * 0.025 * std::min(1.0, 8 * level);
  }
}

}  // namespace assets
