// Sound benchmarks: mixing all sixteen of the game's sounds at once, and
// loading a 30-second sound (its bytes kept, converted as they play).
// Each reports its time as a ratio to a floor measured in the same run: a
// memcpy of the bytes the operation must at least move.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/sound/mixer.h"
#include "engine/sound/sound.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// An 8-bit mono 11025 Hz wave file of `seconds` of a rough tone.
std::vector<uint8_t> make_wav(int seconds) {
  const uint32_t n = static_cast<uint32_t>(seconds) * SOUND_FILE_RATE;
  std::vector<uint8_t> b;
  auto u32 = [&b](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&b](uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  };
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  u32(4 + 24 + 8 + n + (n & 1));
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  u32(16);
  u16(1);
  u16(1);
  u32(SOUND_FILE_RATE);
  u32(SOUND_FILE_RATE);
  u16(1);
  u16(8);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  u32(n);
  uint32_t x = 12345;
  for (uint32_t i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    b.push_back(static_cast<uint8_t>(128 + ((i / 20) % 2 ? 60 : -60) + ((x >> 16) & 15)));
  }
  if (n & 1) b.push_back(0);
  return b;
}

// One second of output at 44100 Hz with all sixteen sounds looping, mixed in
// blocks of 512 frames as the audio device asks for them. The time per second
// of sound is the share of one core the mixer takes.
void BM_MixSixteenSounds(benchmark::State& state) {
  use_sound_output_rate(44100);
  init_sound();
  const std::vector<uint8_t> file = make_wav(2);
  for (int i = 0; i < 16; ++i) {
    const int id = load_wav_memory(file.data(), file.size(), 224);
    play_sound(id, DSBPLAY_LOOPING);
  }
  constexpr int FRAMES = 44100;
  constexpr int BLOCK = 512;
  std::vector<int16_t> out(2 * FRAMES);
  // The floor: copying the samples the mix reads, 16 sounds' worth.
  std::vector<int16_t> source(16 * static_cast<size_t>(FRAMES), 1);
  std::vector<int16_t> copy(source.size());

  Clock::duration mixing{}, floor{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int done = 0; done < FRAMES; done += BLOCK) {
      mix_sounds(out.data() + 2 * done, std::min(BLOCK, FRAMES - done), 100);
    }
    benchmark::DoNotOptimize(out.data());
    const auto t1 = Clock::now();
    std::memcpy(copy.data(), source.data(), source.size() * sizeof(int16_t));
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    mixing += t1 - t0;
    floor += t2 - t1;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["core_percent"] = 100.0 * seconds(mixing) / n;  // per second of sound
  state.counters["floor_us"] = 1e6 * seconds(floor) / n;
  state.counters["ratio_to_floor"] = seconds(mixing) / seconds(floor);
  init_sound();
}
BENCHMARK(BM_MixSixteenSounds)->Unit(benchmark::kMicrosecond);

// load_wav of a 30-second 8-bit 11025 Hz file for 44100 Hz output: reading
// it and keeping its bytes (the mixer converts them as it plays). The floor
// copies the samples a conversion at load would have made once.
void BM_LoadThirtySecondWav(benchmark::State& state) {
  use_sound_output_rate(44100);
  const std::vector<uint8_t> file = make_wav(30);
  const std::string path = "bench_sound_30s.wav";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr || std::fwrite(file.data(), 1, file.size(), f) != file.size()) {
    if (f != nullptr) std::fclose(f);
    state.SkipWithError("cannot write the test file");
    return;
  }
  std::fclose(f);
  const size_t converted = 30u * 44100u;
  std::vector<int16_t> source(converted, 1), copy(converted);

  Clock::duration loading{}, floor{};
  for (auto _ : state) {
    state.PauseTiming();
    init_sound();
    state.ResumeTiming();
    const auto t0 = Clock::now();
    const int id = load_wav(path.c_str(), 224);
    const auto t1 = Clock::now();
    std::memcpy(copy.data(), source.data(), converted * sizeof(int16_t));
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    if (id != 0 || sound_length(id) != static_cast<int>(converted)) {
      state.SkipWithError("the sound did not load");
      break;
    }
    loading += t1 - t0;
    floor += t2 - t1;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["load_ms"] = 1e3 * seconds(loading) / n;
  state.counters["floor_ms"] = 1e3 * seconds(floor) / n;
  state.counters["ratio_to_floor"] = seconds(loading) / seconds(floor);
  init_sound();
  std::remove(path.c_str());
}
BENCHMARK(BM_LoadThirtySecondWav)->Unit(benchmark::kMillisecond);

}  // namespace
