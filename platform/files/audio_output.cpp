// The audio output stage: the game's mixer feeds the backend's output, with
// the master volume and mute applied.
#include "platform/files/audio_output.h"

#include <atomic>
#include <cstring>

#include "platform/run/backend.h"
#include "platform/run/run.h"

namespace platform {
namespace {

// Each block of sound is pulled through mix_audio, which has the registered mixer fill the buffer
// and then mutes or scales the result in place. The mixer and its user pointer are set under the
// backend's audio lock, while volume and mute are atomics that need no lock.
MixCallback mixer = nullptr;
void* mixer_user = nullptr;
std::atomic<int> volume{100};
std::atomic<bool> muted{false};

}  // namespace

void start_audio_output(int start_volume, bool mute) {
  volume = start_volume;
  muted = mute;
}

void forget_mixer() {
  mixer = nullptr;
}

int open_audio(MixCallback mix, void* user) {
  Backend* backend = run::backend();
  if (!backend) return 0;
  backend->lock_audio();
  mixer = mix;
  mixer_user = user;
  backend->unlock_audio();
  // Opened last, so the first block asked for already finds the mixer.
  return backend->open_audio();
}

std::string audio_error() {
  Backend* backend = run::backend();
  return backend ? backend->audio_error() : std::string();
}

void close_audio() {
  if (Backend* backend = run::backend()) backend->close_audio();
  mixer = nullptr;
  mixer_user = nullptr;
}

void lock_audio() {
  if (Backend* backend = run::backend()) backend->lock_audio();
}
void unlock_audio() {
  if (Backend* backend = run::backend()) backend->unlock_audio();
}

int audio_volume() {
  return volume;
}
bool audio_muted() {
  return muted;
}
void set_muted(bool m) {
  muted = m;
}
void set_volume(int v) {
  // Clamped, so -5 becomes 0 and 130 becomes 100.
  volume = v < 0 ? 0 : (v > 100 ? 100 : v);
}

void mix_audio(int16_t* out, int frames) {
  if (mixer) {
    mixer(out, frames, mixer_user);
  } else {
    std::memset(out, 0, static_cast<size_t>(frames) * 2 * sizeof(int16_t));
  }
  // Checked after the mixer has run, so its sounds keep advancing while muted.
  if (muted) {
    std::memset(out, 0, static_cast<size_t>(frames) * 2 * sizeof(int16_t));
  } else if (volume < 100) {
    // Read once, so one block has one volume; at 50, a sample of -301 becomes -150, rounded toward
    // zero.
    const int v = volume;
    for (int i = 0; i < frames * 2; ++i) out[i] = static_cast<int16_t>(out[i] * v / 100);
  }
}

}  // namespace platform
