// The window's sound card (see audio_device.h).
#include "platform/window/audio_device.h"

#include <cstdint>

#include "platform/files/audio_output.h"
#include "platform/run/backend.h"

namespace platform {

// Plays sound by letting SDL pull blocks from mix_audio on its own audio thread. A nonzero device_
// means open, and a second open() then only returns the rate, leaving the pause state alone. With
// device_ at 0 the other calls do nothing.
int AudioDevice::open(bool paused) {
  if (device_) return rate_;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error_ = SDL_GetError();
    return 0;
  }
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 512;  // about 12 ms
  want.callback = [](void*, Uint8* stream, int len) {
    // len is in bytes and a stereo 16-bit frame takes 4, so a block of 2048 bytes asks for 512
    // frames.
    mix_audio(reinterpret_cast<int16_t*>(stream), len / 4);
  };
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    error_ = SDL_GetError();
    // SDL counts subsystem starts, so a failed open gives its own back.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
  }
  rate_ = have.freq;
  SDL_PauseAudioDevice(device_, paused ? 1 : 0);
  return rate_;
}

void AudioDevice::close() {
  if (!device_) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::lock() {
  if (device_) SDL_LockAudioDevice(device_);
}

void AudioDevice::unlock() {
  if (device_) SDL_UnlockAudioDevice(device_);
}

void AudioDevice::set_paused(bool paused) {
  if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

}  // namespace platform
