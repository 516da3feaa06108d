// The headless backend: no window and no sound card. A virtual millisecond
// clock that only read_keyboard (1 ms, or on to the next thing due where a
// screen polls: see read_keys), Sleep and the frame wait move, and a
// virtual audio device that mixes on that clock into a wave file
// (--audio-out), or takes the sound without mixing it when nobody listens.
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/files/audio_output.h"
#include "platform/files/bytes.h"
#include "platform/files/files.h"
#include "platform/run/backend.h"
#include "platform/run/run.h"
#include "platform/run/run_config.h"
#include "platform/run/terminal_text.h"

namespace platform {
namespace {

constexpr int kAudioRate = 44100;

// Writes 16-bit stereo PCM as it comes, to a fresh file beside the name
// asked for; the header's sizes are fixed up at close, and the file takes its
// name only then, whole. A run that stops before leaves whatever had the name
// as it was.
class WaveWriter {
 public:
  WaveWriter() = default;
  WaveWriter(const WaveWriter&) = delete;
  WaveWriter& operator=(const WaveWriter&) = delete;
  ~WaveWriter() { platform::abandon_file(out_); }

  // False with `error` set when the file cannot be made.
  bool open(const std::string& path, std::string& error) {
    platform::abandon_file(out_);
    failed_ = false;
    bytes_ = 0;
    if (!platform::begin_file(path, out_, error)) return false;
    uint8_t header[44] = {};
    failed_ = std::fwrite(header, 1, sizeof header, out_.file) != sizeof header;
    return true;
  }
  void write(const int16_t* samples, size_t count) {
    if (!out_.file || failed_) return;
    for (size_t i = 0; i < count; ++i) {
      const auto v = static_cast<uint16_t>(samples[i]);
      const uint8_t le[2] = {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>(v >> 8)};
      if (std::fwrite(le, 1, 2, out_.file) != 2) failed_ = true;
    }
    bytes_ += count * 2;
  }
  // False when any of the file could not be written (the name then keeps
  // what it had).
  bool close() {
    if (!out_.file) return true;
    const uint32_t data = static_cast<uint32_t>(bytes_);
    uint8_t h[44];
    std::memcpy(h, "RIFF", 4);
    platform::store_le<uint32_t>(h + 4, 36 + data);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    platform::store_le<uint32_t>(h + 16, 16);
    platform::store_le<uint16_t>(h + 20, 1);
    platform::store_le<uint16_t>(h + 22, 2);
    platform::store_le<uint32_t>(h + 24, kAudioRate);
    platform::store_le<uint32_t>(h + 28, kAudioRate * 4);
    platform::store_le<uint16_t>(h + 32, 4);
    platform::store_le<uint16_t>(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    platform::store_le<uint32_t>(h + 40, data);
    if (std::fseek(out_.file, 0, SEEK_SET) != 0 ||
        std::fwrite(h, 1, sizeof h, out_.file) != sizeof h)
      failed_ = true;
    std::string error;
    if (failed_ || !platform::commit_file(out_, error)) {
      platform::abandon_file(out_);
      return false;
    }
    return true;
  }

 private:
  platform::NewFile out_;
  bool failed_ = false;
  size_t bytes_ = 0;
};

class HeadlessBackend final : public Backend {
 public:
  bool open(const RunConfig& config) override {
    now_ = config.options.clock_start;
    audio_out_ = config.options.audio_out;
    // The sound file is made before the game starts, so that one that cannot
    // be stops the run at once (exit 2) rather than after a whole game.
    std::string error;
    if (!audio_out_.empty() && !writer_.open(audio_out_, error)) {
      std::fprintf(stderr, "tidemarrow: cannot write the sound %s: %s\n",
                   escaped(audio_out_).c_str(), error.c_str());
      report_run_failure();
      return false;
    }
    return true;
  }
  void close() override {
    close_audio();
    if (!writer_.close()) {
      std::fprintf(stderr, "tidemarrow: cannot write the whole sound to %s\n",
                   escaped(audio_out_).c_str());
      report_run_failure();
    }
  }
  uint32_t ticks() override { return now_; }
  void sleep(uint32_t ms) override { advance(ms); }
  void wait_until(uint32_t start, uint32_t ms) override {
    const uint32_t elapsed = now_ - start;
    if (elapsed < ms) advance(ms - elapsed);
  }
  void on_read_keys(bool polling) override {
    (void)polling;
    advance(1);
  }
  bool skips_idle_reads() const override { return true; }
  void skip_reads(uint32_t ms) override { advance(ms); }
  int open_audio() override {
    if (audio_open_) return kAudioRate;
    audio_open_ = true;
    elapsed_ms_ = 0;
    frames_done_ = 0;
    // Without --audio-out nobody hears the mix, so it is not made: mixing only
    // moves the voices on, and the game never asks where a sound has got to.
    // (Mixing the title music while the story screens wait was most of a
    // short run's start-up.) The sound file itself was made at open.
    mixing_ = !audio_out_.empty();
    return kAudioRate;
  }
  void close_audio() override {
    if (!audio_open_) return;
    if (mixing_) mix_pending(0);
    audio_open_ = false;
    mixing_ = false;
  }
  // The mixer takes the lock before every change of what plays: the sound of
  // the time before the change is mixed first, so that mixing in large blocks
  // gives the very samples that mixing every millisecond would.
  void lock_audio() override {
    if (mixing_) mix_pending(0);
  }

 private:
  // Moves the virtual clock; the sound of the time that passed is mixed in
  // whole blocks (a screen's keyboard polling moves the clock a millisecond
  // at a time, and mixing 44 frames at a time would cost more than the game).
  void advance(uint32_t ms) {
    now_ += ms;
    if (!mixing_) return;
    elapsed_ms_ += ms;
    mix_pending(kChunk);
  }

  // Mixes the frames due by the virtual clock, leaving fewer than `keep`
  // of them for later (0: all of them).
  void mix_pending(uint64_t keep) {
    const uint64_t target = elapsed_ms_ * kAudioRate / 1000;
    while (frames_done_ < target && target - frames_done_ >= std::max<uint64_t>(keep, 1)) {
      const int n = static_cast<int>(std::min<uint64_t>(target - frames_done_, kChunk));
      mix_audio(chunk_, n);
      writer_.write(chunk_, static_cast<size_t>(n) * 2);
      frames_done_ += static_cast<uint64_t>(n);
    }
  }

  static constexpr int kChunk = 1024;
  uint32_t now_ = 0;
  std::string audio_out_;
  bool audio_open_ = false;
  bool mixing_ = false;  // the device is open and its sound goes to --audio-out
  uint64_t elapsed_ms_ = 0;
  uint64_t frames_done_ = 0;
  int16_t chunk_[kChunk * 2] = {};
  WaveWriter writer_;
};

}  // namespace

std::unique_ptr<Backend> make_headless_backend() {
  return std::make_unique<HeadlessBackend>();
}

}  // namespace platform
