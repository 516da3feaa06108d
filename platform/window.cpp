// The window backend on SDL2: a window titled "Tidemarrow" showing the whole
// 640 x 480 frame scaled by a whole factor (nearest neighbour, letterboxed),
// the real millisecond clock with sleeping waits, the physical keyboard and
// gamepads while the window has the focus, and the sound card. The platform's
// own keys: Alt+Enter and F11 fullscreen, M mute, P pause, F12 screenshot.
//
// Pausing (P, or the window losing the focus): the game's waits do not
// return while paused, so its frame does not advance; the window keeps
// handling its events and showing the frame, and the sound device pauses. The
// tick count stands still meanwhile, so the game never sees the paused time.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/config.h"
#include "platform/gamepad.h"
#include "platform/paths.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr const char* kTitle = "Tidemarrow";
constexpr const char* kPausedTitle = "Tidemarrow (paused)";

// tidemarrow-YYYYMMDD-HHMMSS-mmm.png, in local time.
std::string screenshot_name() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis =
      std::chrono::duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  char name[64];
  std::snprintf(name, sizeof name, "tidemarrow-%s-%03d.png", stamp, static_cast<int>(millis));
  return name;
}

class WindowBackend final : public Backend {
 public:
  bool open(const Options& options) override {
    // The window's class (X11) and app id (Wayland) match the desktop entry.
    setenv("SDL_VIDEO_X11_WMCLASS", "tidemarrow", 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", "tidemarrow", 0);
    SDL_SetHint(SDL_HINT_APP_NAME, "tidemarrow");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, kTitle);
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The frame is converted and scaled here in one pass; presenting it
    // through a GL texture only costs more, above all on software GL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      std::fprintf(stderr,
                   "tidemarrow: cannot open a window (%s); is a display attached? "
                   "Try --headless.\n",
                   SDL_GetError());
      return false;
    }
    scale_ = options.scale > 0 ? options.scale : default_scale();
    window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640 * scale_,
                               480 * scale_, SDL_WINDOW_RESIZABLE);
    if (!window_) {
      std::fprintf(stderr, "tidemarrow: cannot open a window (%s). Try --headless.\n",
                   SDL_GetError());
      SDL_Quit();
      return false;
    }
    set_icon();
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0 &&
        mode.refresh_rate > 0)
      refresh_ms_ = 1000 / mode.refresh_rate;
    if (options.fullscreen) toggle_fullscreen();
    focused_ = (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
    had_focus_ = focused_;
    surface_dirty_ = true;
    key_map_ = build_key_map(settings());
    // A scripted or replayed run plays on whatever the focus does.
    pause_on_focus_loss_ = settings().pause_on_focus_loss && options.script_file.empty() &&
                           options.replay_file.empty();
    const std::string& config_folder = places().config_folder;
    gamepads_.open(
        options.no_config || config_folder.empty() ? "" : config_folder + "/gamecontrollerdb.txt");
    return true;
  }

  void close() override {
    close_audio();
    gamepads_.close();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_Quit();
  }

  // GetTickCount: milliseconds since the machine started (the steady clock's
  // epoch), wrapping at 2^32, less the time spent paused.
  uint32_t ticks() override {
    return static_cast<uint32_t>(
        std::chrono::duration_cast<milliseconds>(game_time(Clock::now())).count());
  }

  void sleep(uint32_t ms) override {
    pump();
    hold_while_paused();
    wait_for_game_time(game_time(Clock::now()) + milliseconds(ms));
  }

  // Sleeps to the very millisecond the tick count reaches start + ms: the
  // ticks are whole milliseconds of the same steady clock, so that instant is
  // known exactly and no spinning is needed.
  void wait_until(uint32_t start, uint32_t ms) override {
    pump();
    hold_while_paused();
    show();
    const auto whole_ms = std::chrono::floor<milliseconds>(game_time(Clock::now()));
    const uint32_t elapsed = static_cast<uint32_t>(whole_ms.count()) - start;
    if (elapsed >= ms) return;
    wait_for_game_time(whole_ms + milliseconds(ms - elapsed));
  }

  void on_read_keys(bool polling) override {
    pump();
    hold_while_paused();
    show();
    // A screen polling for SPACE rests a little between reads.
    if (polling) rest_for(milliseconds(2));
  }

  void physical_keys(uint8_t state[256]) override {
    if (!focused_) return;
    for (int s = 0; s < kPhysicalKeyCount; ++s) {
      if (!down_[s]) continue;
      for (const uint8_t code : key_map_[static_cast<size_t>(s)]) state[code] |= 0x80;
    }
    gamepads_.keys(state);
  }

  void pump() override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
  }

  int open_audio() override {
    if (audio_) return audio_rate_;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 512;  // about 12 ms
    want.callback = [](void*, Uint8* stream, int len) {
      mix_audio(reinterpret_cast<int16_t*>(stream), len / 4);
    };
    SDL_AudioSpec have{};
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!audio_) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return 0;
    }
    audio_rate_ = have.freq;
    SDL_PauseAudioDevice(audio_, paused() ? 1 : 0);
    return audio_rate_;
  }

  void close_audio() override {
    if (!audio_) return;
    SDL_CloseAudioDevice(audio_);
    audio_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  void lock_audio() override {
    if (audio_) SDL_LockAudioDevice(audio_);
  }
  void unlock_audio() override {
    if (audio_) SDL_UnlockAudioDevice(audio_);
  }

 private:
  int default_scale() {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    int scale = 2;
    while (scale > 1 && (640 * scale > usable.w || 480 * scale > usable.h)) --scale;
    return scale;
  }

  void set_icon() {
    SDL_Surface* icon = SDL_LoadBMP("graphics/icon.bmp");
    if (!icon) return;
    SDL_SetColorKey(icon, SDL_TRUE, SDL_MapRGB(icon->format, 0, 0, 0));
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  }

  void toggle_fullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    surface_dirty_ = true;
  }

  // F12: the visible frame as a PNG in the player's screenshots folder.
  void take_screenshot() {
    const std::string& folder = places().screenshot_folder;
    const std::string dir = folder.empty() ? "screenshots" : folder;
    if (!make_folder(dir)) {
      std::fprintf(stderr, "tidemarrow: cannot create the screenshots folder %s\n", dir.c_str());
      return;
    }
    const std::string file = dir + "/" + screenshot_name();
    if (save_screenshot(file))
      std::fprintf(stderr, "tidemarrow: screenshot saved to %s\n", file.c_str());
  }

  // --- Pausing ----------------------------------------------------------------
  bool paused() const { return key_paused_ || focus_paused_; }

  // The steady clock less the paused time; it stands still while paused.
  Clock::duration game_time(Clock::time_point now) const {
    return (paused() ? pause_started_ : now) - epoch_ - paused_total_;
  }

  void set_paused(bool by_key, bool by_focus) {
    const bool was = paused();
    key_paused_ = by_key;
    focus_paused_ = by_focus;
    if (was == paused()) return;
    if (paused()) {
      pause_started_ = Clock::now();
    } else {
      paused_total_ += Clock::now() - pause_started_;
    }
    if (audio_) SDL_PauseAudioDevice(audio_, paused() ? 1 : 0);
    SDL_SetWindowTitle(window_, paused() ? kPausedTitle : kTitle);
  }

  // While paused the game's wait does not return: events are handled and
  // the frame is shown, about a hundred times a second.
  void hold_while_paused() {
    while (paused()) {
      show();
      rest_for(milliseconds(10));
      pump();
    }
  }

  // Waits until the game time reaches `target`, handling events and showing
  // new frames on the way; sleeps the last stretch to the exact instant.
  void wait_for_game_time(Clock::duration target) {
    for (;;) {
      pump();
      hold_while_paused();
      show();
      const auto now = Clock::now();
      const auto left = target - game_time(now);
      if (left <= Clock::duration::zero()) return;
      if (left > milliseconds(8)) {
        rest_for(milliseconds(8));
      } else {
        rest_for(left);
      }
    }
  }

  void handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        // Closing ends a pause, so the game can take the message.
        set_paused(false, false);
        queue_message(Message::close);
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            set_paused(false, false);
            queue_message(Message::close);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused_ = had_focus_ = true;
            set_paused(key_paused_, false);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            focused_ = false;
            std::memset(down_, 0, sizeof down_);
            if (had_focus_ && pause_on_focus_loss_) set_paused(key_paused_, true);
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED:
          case SDL_WINDOWEVENT_EXPOSED:
            surface_dirty_ = true;
            break;
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        const SDL_Scancode s = e.key.keysym.scancode;
        if (s <= SDL_SCANCODE_UNKNOWN || s >= kPhysicalKeyCount) break;
        if (down && !e.key.repeat) {
          if ((s == SDL_SCANCODE_RETURN || s == SDL_SCANCODE_KP_ENTER) &&
              (e.key.keysym.mod & KMOD_ALT)) {
            toggle_fullscreen();
            break;
          }
          if (s == SDL_SCANCODE_F11) toggle_fullscreen();
          if (s == SDL_SCANCODE_M) set_muted(!audio_muted());
          if (s == SDL_SCANCODE_P) set_paused(!key_paused_, focus_paused_);
          if (s == SDL_SCANCODE_F12) take_screenshot();
        }
        if (reserved_key(s)) break;
        down_[s] = down;
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
      case SDL_CONTROLLERDEVICEREMOVED:
        gamepads_.handle(e);
        break;
      default:
        break;
    }
  }

  // Shows the visible surface when it changed, at most once per refresh.
  void show() {
    const auto now = Clock::now();
    if (!surface_dirty_ && now - last_show_ < std::chrono::milliseconds(refresh_ms_)) return;
    if (!take_visible_changed() && !surface_dirty_) return;
    int pitch = 0, w = 0, h = 0;
    const uint16_t* pixels = visible_pixels(pitch, w, h);
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (!target) return;
    last_show_ = now;
    if (surface_dirty_ || target != last_target_) {
      SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
      build_lut(target->format);
      last_target_ = target;
    }
    const bool whole = surface_dirty_;
    surface_dirty_ = false;
    if (!pixels || w <= 0 || h <= 0) {
      SDL_UpdateWindowSurface(window_);
      return;
    }
    int scale = std::min(target->w / w, target->h / h);
    if (scale < 1) scale = 1;
    const int out_w = std::min(w * scale, target->w);
    const int out_h = std::min(h * scale, target->h);
    const int ox = (target->w - out_w) / 2;
    const int oy = (target->h - out_h) / 2;
    if (target->format->BytesPerPixel == 4) {
      if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
      auto* base = static_cast<uint8_t*>(target->pixels);
      for (int y = 0; y < out_h; y += scale) {
        const auto* src = reinterpret_cast<const uint16_t*>(
            reinterpret_cast<const uint8_t*>(pixels) + static_cast<size_t>(y / scale) * pitch);
        auto* row =
            reinterpret_cast<uint32_t*>(base + static_cast<size_t>(oy + y) * target->pitch) + ox;
        if (scale == 1) {
          for (int x = 0; x < out_w; ++x) row[x] = lut_[src[x]];
        } else {
          for (int x = 0; x < out_w; ++x) row[x] = lut_[src[x / scale]];
        }
        for (int r = 1; r < scale && y + r < out_h; ++r) {
          std::memcpy(base + static_cast<size_t>(oy + y + r) * target->pitch + ox * 4, row,
                      static_cast<size_t>(out_w) * 4);
        }
      }
      if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    } else {
      SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint16_t*>(pixels), w, h, 16,
                                                            pitch, SDL_PIXELFORMAT_RGB565);
      SDL_Rect dst{ox, oy, out_w, out_h};
      SDL_BlitScaled(src, nullptr, target, &dst);
      SDL_FreeSurface(src);
    }
    if (whole) {
      SDL_UpdateWindowSurface(window_);
    } else {
      SDL_Rect area{ox, oy, out_w, out_h};
      SDL_UpdateWindowSurfaceRects(window_, &area, 1);
    }
  }

  // 5.6.5 pixels to the window's format, all 65536 of them at once.
  void build_lut(const SDL_PixelFormat* format) {
    lut_.resize(65536);
    for (uint32_t p = 0; p < 65536; ++p) {
      const int r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
      lut_[p] = SDL_MapRGB(format, static_cast<Uint8>((r << 3) | (r >> 2)),
                           static_cast<Uint8>((g << 2) | (g >> 4)),
                           static_cast<Uint8>((b << 3) | (b >> 2)));
    }
  }

  SDL_Window* window_ = nullptr;
  const Clock::time_point epoch_{};
  Clock::time_point last_show_{};
  int scale_ = 1;
  int refresh_ms_ = 16;
  bool focused_ = false;
  bool had_focus_ = false;
  bool surface_dirty_ = true;
  SDL_Surface* last_target_ = nullptr;
  std::vector<uint32_t> lut_;
  // The physical keys held, by SDL scancode, and what each gives the game.
  bool down_[kPhysicalKeyCount] = {};
  std::vector<std::vector<uint8_t>> key_map_;
  Gamepads gamepads_;
  // Pausing: by P, by the focus loss, and the time spent paused so far.
  bool key_paused_ = false;
  bool focus_paused_ = false;
  bool pause_on_focus_loss_ = true;
  Clock::time_point pause_started_{};
  Clock::duration paused_total_{};
  SDL_AudioDeviceID audio_ = 0;
  int audio_rate_ = 0;
};

}  // namespace

Backend* make_window_backend() {
  return new WindowBackend;
}

}  // namespace platform
