// The platform's common half: the message queue, the script's keys, the game
// clock, the stop conditions and screenshots of the command line, and the
// audio output stage. Each backend supplies the clock, events and devices.
#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "platform/backend.h"

namespace platform {
namespace {

Options current_options;
std::unique_ptr<Backend> backend;
std::deque<Message> messages;

uint32_t clock_origin = 0;
uint64_t pass_number = 0;

// The script: what it holds down now, the next events and the pending ups
// of taps.
uint8_t script_keys[256];
std::vector<bool> script_applied;
struct PendingUp {
  uint32_t due;  // game clock
  uint8_t key;
};
std::vector<PendingUp> pending_ups;
uint8_t last_snapshot[256];
bool last_call_was_read = false;

// The visible surface.
const uint16_t* visible = nullptr;
int visible_pitch = 0, visible_width = 0, visible_height = 0;
std::atomic<bool> visible_changed{false};

// The audio output stage.
MixCallback mixer = nullptr;
void* mixer_user = nullptr;
std::atomic<int> volume{100};
std::atomic<bool> muted{false};

void take_due_screenshots_ms() {
  const uint32_t now = game_clock();
  for (auto& shot : current_options.screenshots) {
    if (!shot.done && shot.at_ms && now >= shot.at) {
      shot.done = true;
      save_screenshot(shot.file);
    }
  }
}

// The end of every wait: screenshots by game clock, and the --max-ms stop.
void after_wait() {
  take_due_screenshots_ms();
  if (current_options.have_max_ms && game_clock() >= current_options.max_ms) throw StopRun{};
}

void apply_script() {
  const uint32_t now = game_clock();
  for (size_t i = 0; i < pending_ups.size();) {
    if (now >= pending_ups[i].due) {
      script_keys[pending_ups[i].key] = 0;
      pending_ups.erase(pending_ups.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  const auto& script = current_options.script;
  for (size_t i = 0; i < script.size(); ++i) {
    if (script_applied[i]) continue;
    const ScriptEvent& e = script[i];
    const bool due = e.when == ScriptEvent::When::frame ? pass_number >= e.at : now >= e.at;
    if (!due) continue;
    script_applied[i] = true;
    switch (e.action) {
      case ScriptEvent::Action::down:
        script_keys[e.key] = 0x80;
        break;
      case ScriptEvent::Action::up:
        script_keys[e.key] = 0;
        break;
      case ScriptEvent::Action::tap:
        script_keys[e.key] = 0x80;
        pending_ups.push_back({now + 60, e.key});
        break;
    }
  }
}

}  // namespace

bool open_with(Backend* chosen, const Options& options) {
  current_options = options;
  if (current_options.headless && !current_options.have_max_ms) {
    // A headless run without a limit stops after one hour of game clock.
    current_options.have_max_ms = true;
    current_options.max_ms = 3600u * 1000u;
  }
  std::memset(script_keys, 0, sizeof script_keys);
  std::memset(last_snapshot, 0, sizeof last_snapshot);
  script_applied.assign(current_options.script.size(), false);
  pending_ups.clear();
  messages.clear();
  pass_number = 0;
  volume = options.volume;
  muted = options.mute;
  backend.reset(chosen);
  if (!backend->open(current_options)) {
    backend.reset();
    return false;
  }
  clock_origin = backend->ticks();
  return true;
}

void close() {
  if (backend) {
    backend->close_audio();
    backend->close();
  }
  backend.reset();
  mixer = nullptr;
}

bool is_headless() { return current_options.headless; }
const Options& options() { return current_options; }

uint32_t ticks() { return backend ? backend->ticks() : 0; }

void sleep_ms(uint32_t ms) {
  last_call_was_read = false;
  if (!backend) return;
  backend->sleep(ms);
  after_wait();
}

uint32_t wait_clock(uint32_t start, uint32_t ms) {
  last_call_was_read = false;
  if (!backend) return 0;
  backend->wait_until(start, ms);
  after_wait();
  return backend->ticks();
}

void set_game_clock_origin(uint32_t t0) { clock_origin = t0; }
uint32_t game_clock() { return ticks() - clock_origin; }

void read_keys(uint8_t state[256]) {
  if (backend) backend->on_read_keys(last_call_was_read);
  last_call_was_read = true;
  apply_script();
  std::memcpy(state, script_keys, 256);
  if (backend) backend->physical_keys(state);
  std::memcpy(last_snapshot, state, 256);
  after_wait();
}

bool escape_down() { return (last_snapshot[0x01] & 0x80) != 0; }

Message peek_message() {
  if (backend) backend->pump();
  if (messages.empty()) return Message::none;
  Message m = messages.front();
  messages.pop_front();
  return m;
}

void queue_message(Message message) {
  // The close box is one message however often it is clicked before the
  // loop takes it.
  if (message == Message::close) {
    for (Message m : messages)
      if (m == Message::close) return;
  }
  messages.push_back(message);
}

void post_destroy() { messages.push_back(Message::destroy); }
void post_quit() { messages.push_back(Message::quit); }

void begin_pass(uint64_t pass) {
  pass_number = pass;
  last_call_was_read = false;
}
uint64_t current_pass() { return pass_number; }

void end_pass(uint64_t pass) {
  for (auto& shot : current_options.screenshots) {
    if (!shot.done && !shot.at_ms && pass >= shot.at) {
      shot.done = true;
      save_screenshot(shot.file);
    }
  }
  if (current_options.max_frames && pass >= current_options.max_frames) throw StopRun{};
}

void set_visible_surface(const uint16_t* pixels, int pitch_bytes, int width, int height) {
  visible = pixels;
  visible_pitch = pitch_bytes;
  visible_width = width;
  visible_height = height;
  visible_changed = pixels != nullptr;
}

void mark_visible_changed() { visible_changed = true; }

const uint16_t* visible_pixels(int& pitch_bytes, int& width, int& height) {
  pitch_bytes = visible_pitch;
  width = visible_width;
  height = visible_height;
  return visible;
}

bool take_visible_changed() { return visible_changed.exchange(false); }

bool save_screenshot(const std::string& file) {
  int w = visible_width > 0 ? visible_width : 640;
  int h = visible_height > 0 ? visible_height : 480;
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
  if (!shot) {
    std::fprintf(stderr, "tidemarrow: screenshot %s: %s\n", file.c_str(), SDL_GetError());
    return false;
  }
  // Expands 5.6.5 to 8 bits a component by repeating the top bits.
  for (int y = 0; y < h; ++y) {
    auto* out = static_cast<uint8_t*>(shot->pixels) + static_cast<size_t>(y) * shot->pitch;
    for (int x = 0; x < w; ++x) {
      uint16_t p = 0;
      if (visible) {
        p = *reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(visible) +
                                               static_cast<size_t>(y) * visible_pitch + x * 2);
      }
      const int r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
      out[x * 3 + 0] = static_cast<uint8_t>((r << 3) | (r >> 2));
      out[x * 3 + 1] = static_cast<uint8_t>((g << 2) | (g >> 4));
      out[x * 3 + 2] = static_cast<uint8_t>((b << 3) | (b >> 2));
    }
  }
  const bool ok = IMG_SavePNG(shot, file.c_str()) == 0;
  if (!ok) std::fprintf(stderr, "tidemarrow: screenshot %s: %s\n", file.c_str(), IMG_GetError());
  SDL_FreeSurface(shot);
  return ok;
}

int open_audio(MixCallback mix, void* user) {
  if (!backend) return 0;
  if (backend) backend->lock_audio();
  mixer = mix;
  mixer_user = user;
  if (backend) backend->unlock_audio();
  return backend->open_audio();
}

void close_audio() {
  if (backend) backend->close_audio();
  mixer = nullptr;
  mixer_user = nullptr;
}

void lock_audio() {
  if (backend) backend->lock_audio();
}
void unlock_audio() {
  if (backend) backend->unlock_audio();
}

int audio_volume() { return volume; }
bool audio_muted() { return muted; }
void set_muted(bool m) { muted = m; }
void set_volume(int v) { volume = v < 0 ? 0 : (v > 100 ? 100 : v); }

void mix_audio(int16_t* out, int frames) {
  if (mixer) {
    mixer(out, frames, mixer_user);
  } else {
    std::memset(out, 0, static_cast<size_t>(frames) * 2 * sizeof(int16_t));
  }
  if (muted) {
    std::memset(out, 0, static_cast<size_t>(frames) * 2 * sizeof(int16_t));
  } else if (volume < 100) {
    const int v = volume;
    for (int i = 0; i < frames * 2; ++i) out[i] = static_cast<int16_t>(out[i] * v / 100);
  }
}

}  // namespace platform
