// The window's sound card: one SDL audio device at 44.1 kHz, 16-bit stereo,
// about 12 ms a block, fed by the game's mixer. It pauses with the game.
#pragma once

#include <SDL.h>

#include <string>

namespace platform {

class AudioDevice {
 public:
  AudioDevice() = default;
  ~AudioDevice() { close(); }
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;
  // Opens the device (once), paused or playing; its rate, or 0 with error().
  int open(bool paused);
  const std::string& error() const { return error_; }
  void close();
  void lock();
  void unlock();
  void set_paused(bool paused);

 private:
  SDL_AudioDeviceID device_ = 0;
  int rate_ = 0;
  std::string error_;
};

}  // namespace platform
