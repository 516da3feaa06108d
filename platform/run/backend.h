// What each backend provides underneath the platform's free functions: the
// clock and its waits, the window's events and physical keys, showing the
// visible surface, and the audio output.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

struct RunConfig;

class Backend {
 public:
  virtual ~Backend() = default;
  virtual bool open(const RunConfig& config) = 0;
  virtual void close() = 0;
  virtual uint32_t ticks() = 0;
  // Sleep(ms), showing the visible surface meanwhile.
  virtual void sleep(uint32_t ms) = 0;
  // Returns once (ticks() - start) mod 2^32 >= ms.
  virtual void wait_until(uint32_t start, uint32_t ms) = 0;
  // Called at the start of every keyboard read; `polling` is true when the
  // read follows another read with no wait in between (a screen polling).
  virtual void on_read_keys(bool polling) = 0;
  // True when the clock may go on by many milliseconds in one step where a
  // screen polls the keyboard and nothing can change meanwhile (headless:
  // nobody presses a key there that is not in the script).
  virtual bool skips_idle_reads() const { return false; }
  // Moves the clock on by `ms`, as that many keyboard reads in a row would.
  virtual void skip_reads(uint32_t ms) { (void)ms; }
  // ORs the physical keys (0x80 per held key) into `state`.
  virtual void physical_keys(uint8_t state[256]) { (void)state; }
  // Handles the window's pending events (may queue Message::close).
  virtual void pump() {}
  // Opens the audio output; returns its rate or 0.
  virtual int open_audio() = 0;
  // Why the last open_audio gave 0, in the system's words (empty: unknown).
  virtual std::string audio_error() const { return {}; }
  virtual void close_audio() = 0;
  virtual void lock_audio() {}
  virtual void unlock_audio() {}
};

std::unique_ptr<Backend> make_headless_backend();
std::unique_ptr<Backend> make_window_backend();

// Rests the calling thread for `time`: a plain sleep on the desktop; in the
// browser it hands control back to the page meanwhile (platform/os/web/web.cpp).
void rest_for(std::chrono::steady_clock::duration time);

}  // namespace platform
