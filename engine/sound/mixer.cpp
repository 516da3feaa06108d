// The engine's own mixer: voices of the sound files' bytes, converted to the
// output rate as they play, summed and clamped into the platform's signed
// 16-bit stereo output.
// The audio thread runs mix_sounds; every change made from the game's thread
// happens under the platform's audio lock, and nothing else locks.
#include "engine/sound/mixer.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "engine/sound/sound.h"
#include "platform/files/audio_output.h"

namespace {

// One sound's bytes (unsigned 8-bit mono at SOUND_FILE_RATE, as the file
// holds them), its length in output frames, the step through the bytes per
// output frame, and its single play position in output frames: playing a
// sound again restarts it, it never overlaps itself. Converting as it plays
// costs nothing for a sound nobody mixes (a headless run without --audio-out)
// and holds a quarter of the memory of converted samples.
struct Voice {
  std::vector<uint8_t> bytes;
  size_t frames = 0;
  uint64_t step = 0;
  size_t position = 0;
  bool playing = false;
  bool looping = false;
};

Voice voices[SOUND_SLOTS];
int output_rate = DEFAULT_OUTPUT_RATE;
// Where the mix goes: nowhere chosen yet; a device of the platform (perhaps
// run by an audio thread); the platform was asked but had none, so the mix
// is discarded; or the caller drives mix_sounds itself.
enum class Output { unopened, device, no_device, caller };
Output output = Output::unopened;
bool told_silent = false;  // the "no audio device" line has been printed

// Holds the platform's audio lock while it lives; without a device there is
// no audio thread to keep out.
class AudioLock {
 public:
  AudioLock() {
    if (output == Output::device) platform::lock_audio();
  }
  ~AudioLock() {
    if (output == Output::device) platform::unlock_audio();
  }
  AudioLock(const AudioLock&) = delete;
  AudioLock& operator=(const AudioLock&) = delete;
};

bool valid_id(int id) {
  return id >= 0 && id < SOUND_SLOTS;
}

// The frame count and source step of `count` bytes played at `rate`.
size_t converted_frames(size_t count, int rate) {
  return static_cast<size_t>(static_cast<uint64_t>(count) * static_cast<uint64_t>(rate) /
                             static_cast<uint64_t>(SOUND_FILE_RATE));
}

// The step is rounded down, so the source position never passes the last byte.
uint64_t source_step(int rate) {
  return (static_cast<uint64_t>(SOUND_FILE_RATE) << 32) / static_cast<uint64_t>(rate);
}

// The output sample at source position `position` (32.32 fixed point) by
// linear interpolation between the byte there and the next; the last byte is
// held. (a - 128) * 256 is the byte as a signed 16-bit sample; the step
// towards the next byte is (b - a) * 256 * fraction / 65536.
int16_t sample_at(const uint8_t* bytes, size_t count, uint64_t position) {
  const size_t i = static_cast<size_t>(position >> 32);
  const int fraction = static_cast<int>((position >> 16) & 0xFFFF);
  const int a = bytes[i];
  const int b = i + 1 < count ? bytes[i + 1] : a;
  return static_cast<int16_t>((a - 128) * 256 + (((b - a) * fraction) >> 8));
}

// Adds the next `frames` frames of `voice` into `sum`, or fewer when a
// one-shot voice ends among them.
void add_voice(Voice& voice, int32_t* sum, int frames) {
  int done = 0;
  const uint8_t* bytes = voice.bytes.data();
  const size_t count = voice.bytes.size();
  while (done < frames && voice.playing) {
    const size_t left = voice.frames - voice.position;
    const int take = static_cast<int>(std::min<size_t>(left, static_cast<size_t>(frames - done)));
    uint64_t position = static_cast<uint64_t>(voice.position) * voice.step;
    for (int i = 0; i < take; ++i, position += voice.step) {
      sum[done + i] += sample_at(bytes, count, position);
    }
    done += take;
    voice.position += static_cast<size_t>(take);
    if (voice.position == voice.frames) {
      voice.position = 0;
      if (!voice.looping) voice.playing = false;
    }
  }
}

}  // namespace

void open_sound_output() {
  if (output != Output::unopened) return;
  const int rate = platform::open_audio(sound_mix_callback, nullptr);
  if (rate > 0) {
    output = Output::device;
    output_rate = rate;
    return;
  }
  output = Output::no_device;
  output_rate = DEFAULT_OUTPUT_RATE;
  if (!told_silent) {
    told_silent = true;
    const std::string why = platform::audio_error();
    std::fprintf(stderr, "tidemarrow: no audio device (%s); playing silently\n",
                 why.empty() ? "none could be opened" : why.c_str());
  }
}

// A caller that drives mix_sounds itself keeps doing so.
void close_sound_output() {
  if (output == Output::caller) return;
  if (output != Output::unopened) platform::close_audio();
  output = Output::unopened;
}

int sound_output_rate() {
  return output_rate;
}

void use_sound_output_rate(int rate) {
  if (output != Output::caller) close_sound_output();
  output = rate > 0 ? Output::caller : Output::unopened;
  output_rate = rate > 0 ? rate : DEFAULT_OUTPUT_RATE;
}

std::vector<int16_t> convert_sound(const uint8_t* bytes, size_t count, int rate) {
  if (bytes == nullptr || count == 0 || rate <= 0) return {};
  std::vector<int16_t> out(converted_frames(count, rate));
  const uint64_t step = source_step(rate);
  uint64_t position = 0;
  for (int16_t& sample : out) {
    sample = sample_at(bytes, count, position);
    position += step;
  }
  return out;
}

bool set_voice(int id, std::vector<uint8_t>&& bytes, int rate) {
  if (!valid_id(id) || rate <= 0) return false;
  const size_t frames = converted_frames(bytes.size(), rate);
  if (frames == 0) return false;
  std::vector<uint8_t> old;
  {
    AudioLock lock;
    old.swap(voices[id].bytes);
    voices[id].bytes = std::move(bytes);
    voices[id].frames = frames;
    voices[id].step = source_step(rate);
    voices[id].position = 0;
    voices[id].playing = false;
    voices[id].looping = false;
  }
  return true;
}

bool voice_loaded(int id) {
  return valid_id(id) && voices[id].frames > 0;
}

void start_voice(int id, bool looping) {
  if (!voice_loaded(id)) return;
  AudioLock lock;
  voices[id].position = 0;
  voices[id].playing = true;
  voices[id].looping = looping;
}

void stop_voice(int id) {
  if (!voice_loaded(id)) return;
  AudioLock lock;
  voices[id].playing = false;
  voices[id].position = 0;
}

void stop_all_voices() {
  AudioLock lock;
  for (Voice& voice : voices) {
    voice.playing = false;
    voice.position = 0;
  }
}

void clear_voices() {
  // The bytes are freed after the lock is let go, so the audio thread never
  // waits for the allocator.
  std::vector<uint8_t> released[SOUND_SLOTS];
  {
    AudioLock lock;
    for (int id = 0; id < SOUND_SLOTS; ++id) {
      released[id].swap(voices[id].bytes);
      voices[id] = Voice{};
    }
  }
}

void mix_sounds(int16_t* out, int frames, int volume) {
  if (out == nullptr || frames <= 0) return;
  // Master volume as a gain in 1/1024 units: 100 is exactly 1.
  const int32_t gain = std::clamp(volume, 0, 100) * 1024 / 100;
  enum : int { BLOCK = 512 };
  int32_t sum[BLOCK];
  for (int done = 0; done < frames;) {
    const int n = std::min<int>(BLOCK, frames - done);
    std::fill(sum, sum + n, 0);
    for (Voice& voice : voices) {
      if (voice.playing) add_voice(voice, sum, n);
    }
    int16_t* frame = out + 2 * done;
    for (int i = 0; i < n; ++i) {
      const int64_t scaled = static_cast<int64_t>(sum[i]) * gain / 1024;
      const int16_t v = static_cast<int16_t>(std::clamp<int64_t>(scaled, -32768, 32767));
      frame[2 * i] = v;
      frame[2 * i + 1] = v;
    }
    done += n;
  }
}

// The platform scales the output by its master volume and mute after this
// returns (platform::mix_audio), so the mix is made at full volume here.
void sound_mix_callback(int16_t* out, int frames, void*) {
  mix_sounds(out, frames, 100);
}

int sound_length(int id) {
  const AudioLock lock;  // the output is up to date before it is looked at
  return voice_loaded(id) ? static_cast<int>(voices[id].frames) : 0;
}

int sound_position(int id) {
  const AudioLock lock;  // the output is up to date before it is looked at
  return voice_loaded(id) ? static_cast<int>(voices[id].position) : 0;
}

int sound_playing(int id) {
  const AudioLock lock;  // the output is up to date before it is looked at
  return voice_loaded(id) && voices[id].playing ? 1 : 0;
}
