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

// Rests the calling thread: a plain sleep on the desktop; in the browser it
// hands control back to the page meanwhile (platform/os/web/web.cpp), and a
// rest there ends early, at the page's next turn, when the player presses or
// lets go of a key, touches, clicks or moves the pointer, or the page changes
// size or focus (the caller looks at the window's events and the clock after
// every rest).
//  - rest_for: for `time`; in the browser it may end up to a millisecond
//    short.
//  - rest_exactly: never short of `time` (unless cut short in the browser),
//    and in the browser anywhere up to `room` after it: the game clock counts
//    whole milliseconds, so a wait for one of its instants may end anywhere
//    before the next with nobody the wiser, and the page's timers, which
//    count whole milliseconds too, are aimed there.
void rest_for(std::chrono::steady_clock::duration time);
void rest_exactly(std::chrono::steady_clock::duration time,
                  std::chrono::steady_clock::duration room);

// How long a wait rests at a time before it looks at the window's events
// again: 8 ms on the desktop, where nothing cuts a rest short; in the browser,
// where the player's input does, a wait rests to its end in one go.
std::chrono::steady_clock::duration longest_rest();

}  // namespace platform
