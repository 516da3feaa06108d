// The window backend on SDL2: a window titled "Tidemarrow" showing the whole
// 640 x 480 frame scaled to the window (see scaler.h), the real millisecond
// clock with sleeping waits, the physical keyboard and gamepads while the
// window has the focus, and the sound card. The window's own keys: Alt+Enter
// and F11 fullscreen, M mute, + and - (and the keypad's) volume, P pause,
// F12 screenshot, F1 the controls; each says what it did on the on-screen
// display (see osd.h), which never reaches the game's frame.
//
// Pausing (P, F1, or the window losing the focus): the game's waits do not
// return while paused, so its frame does not advance; the window keeps
// handling its events and showing the frame, and the sound device pauses. The
// tick count stands still meanwhile, so the game never sees the paused time.
//
// Quitting: the close box, and SIGINT, SIGTERM or SIGHUP (turned into the
// close box's message here), end a pause; when the game is in a screen and
// does not take the message, its next wait stops the run (see quit_due).
//
// The mouse pointer is hidden in fullscreen, and in a window after two
// seconds without movement.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "platform/files/paths.h"
#include "platform/run/backend.h"
#include "platform/settings/config.h"
#include "platform/window/gamepad.h"
#include "platform/window/osd.h"
#include "platform/window/scaler.h"
#include "platform/window/sdl_owners.h"
#include "platform/window/signals.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr const char* kTitle = "Tidemarrow";
constexpr const char* kPausedTitle = "Tidemarrow (paused)";
// How long a notice (volume, mute, screenshot) stays, and how long the pointer
// stays without movement.
constexpr auto kNoticeTime = std::chrono::milliseconds(1500);
constexpr auto kPointerTime = std::chrono::seconds(2);
// Volume keys move the master volume by this much.
constexpr int kVolumeStep = 10;
// The window's icon: a desktop shows 256 x 256 at most, 256 KiB at 32 bits;
// a file far larger is not an icon.
constexpr std::size_t kMaxIconBytes = 1 << 20;

// The largest whole factor up to `wanted` whose window fits the desktop's
// usable area (1 when it cannot be known).
int largest_fitting_scale(int wanted) {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return wanted;
  int scale = wanted;
  while (scale > 1 && (640 * scale > usable.w || 480 * scale > usable.h)) --scale;
  return scale;
}

// The F1 panel: the game's controls with the player's keys, and the window's.
std::string controls_text(const Settings& settings) {
  std::string text = "Controls\n";
  for (int k = 0; k < game_key_count; ++k) {
    const GameKeyInfo& info = game_key_info(k);
    const char* bound = SDL_GetScancodeName(static_cast<SDL_Scancode>(settings.keys[k]));
    text += std::string("   ") + bound + "  \u2014  " + info.what;
    if (SDL_GetScancodeFromName(info.default_key) != settings.keys[k])
      text += std::string(" (instead of ") + info.default_key + ")";
    text += "\n";
  }
  auto name = [](int scancode) -> std::string {
    return scancode ? SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode)) : "";
  };
  std::string up = name(settings.volume_up_key), down = name(settings.volume_down_key);
  up = up.empty() ? "Keypad +" : (up == "=" ? "+" : up) + " or Keypad +";
  down = down.empty() ? "Keypad -" : down + " or Keypad -";
  text += "Window\n";
  text += "   P  \u2014  pause and resume\n";
  text += "   M  \u2014  sound off and on\n";
  text += "   " + up + "  /  " + down + "  \u2014  volume\n";
  text += "   F11 or Alt+Enter  \u2014  fullscreen\n";
  text += "   F12  \u2014  screenshot\n";
  text += "   F1 or Escape  \u2014  close this panel";
  return text;
}

// tidemarrow-YYYYMMDD-HHMMSS-mmm.png, in local time.
std::string screenshot_name() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis =
      std::chrono::duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  const std::tm local = local_time(seconds);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  char name[64];
  std::snprintf(name, sizeof name, "tidemarrow-%s-%03d.png", stamp, static_cast<int>(millis));
  return name;
}

class WindowBackend final : public Backend {
 public:
  WindowBackend() = default;
  WindowBackend(const WindowBackend&) = delete;
  WindowBackend& operator=(const WindowBackend&) = delete;
  // A backend that goes while open shuts SDL down as close does.
  ~WindowBackend() override {
    if (sdl_up_) close();
  }

  bool open(const RunConfig& config) override {
    const Options& options = config.options;
    const Settings& settings = config.settings;
    screenshot_folder_ = config.places.screenshot_folder;
    // The window's class (X11) and app id (Wayland) match the desktop entry.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", "tidemarrow", 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", "tidemarrow", 0);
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
    sdl_up_ = true;
    // With no display SDL falls back to drivers that draw nowhere: a game no
    // one can see (or stop with a key) is refused, unless SDL_VIDEODRIVER
    // asked for one of them on purpose.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && !(asked && *asked) &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
      std::fprintf(stderr,
                   "tidemarrow: cannot open a window: no display (neither DISPLAY nor "
                   "WAYLAND_DISPLAY is set). Try --headless.\n");
      close();
      return false;
    }
    install_quit_handlers();
    if (options.scale > 0) {
      scale_ = largest_fitting_scale(options.scale);
      if (scale_ != options.scale)
        std::fprintf(stderr, "tidemarrow: a %dx window does not fit the desktop; using %dx\n",
                     options.scale, scale_);
    } else {
      scale_ = largest_fitting_scale(2);
    }
    scaling_ = options.scaling;
    window_.reset(SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   640 * scale_, 480 * scale_, SDL_WINDOW_RESIZABLE));
    if (!window_) {
      std::fprintf(stderr, "tidemarrow: cannot open a window (%s). Try --headless.\n",
                   SDL_GetError());
      close();
      return false;
    }
    SDL_SetWindowMinimumSize(window_.get(), 640, 480);
    set_icon();
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_.get()), &mode) == 0 &&
        mode.refresh_rate > 0)
      refresh_ms_ = 1000 / mode.refresh_rate;
    if (options.fullscreen) toggle_fullscreen();
    focused_ = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_INPUT_FOCUS) != 0;
    had_focus_ = focused_;
    surface_dirty_ = true;
    key_map_ = build_key_map(settings);
    volume_up_key_ = settings.volume_up_key;
    volume_down_key_ = settings.volume_down_key;
    controls_ = controls_text(settings);
    last_motion_ = Clock::now();
    update_pointer(last_motion_);
    // A scripted or replayed run plays on whatever the focus does.
    pause_on_focus_loss_ =
        settings.pause_on_focus_loss && options.script_file.empty() && options.replay_file.empty();
    const std::string& config_folder = config.places.config_folder;
    gamepads_.open(
        options.no_config || config_folder.empty() ? "" : config_folder + "/gamecontrollerdb.txt");
    return true;
  }

  void close() override {
    close_audio();
    osd_.close();
    gamepads_.close();
    window_.reset();
    SDL_Quit();
    sdl_up_ = false;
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
    // A signal asks what the close box asks.
    if (!signal_taken_ && quit_signalled()) {
      signal_taken_ = true;
      close_requested();
    }
  }

  int open_audio() override {
    if (audio_) return audio_rate_;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      audio_error_ = SDL_GetError();
      return 0;
    }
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
      audio_error_ = SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return 0;
    }
    audio_rate_ = have.freq;
    SDL_PauseAudioDevice(audio_, paused() ? 1 : 0);
    return audio_rate_;
  }

  std::string audio_error() const override { return audio_error_; }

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
  // Read through the game's file reader like every picture: a missing, odd
  // or oversized file leaves the desktop's own icon.
  void set_icon() {
    std::string bytes;
    if (read_file("graphics/icon.bmp", kMaxIconBytes, bytes) != ReadStatus::ok) return;
    const SdlSurfacePtr icon(
        SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1));
    if (!icon) return;
    SDL_SetColorKey(icon.get(), SDL_TRUE, SDL_MapRGB(icon->format, 0, 0, 0));
    SDL_SetWindowIcon(window_.get(), icon.get());
  }

  void toggle_fullscreen() {
    const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    surface_dirty_ = true;
    update_pointer(Clock::now());
  }

  bool fullscreen() const {
    return (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  }

  // Hidden in fullscreen and after a while without movement.
  void update_pointer(Clock::time_point now) {
    const bool want = !fullscreen() && now - last_motion_ < kPointerTime;
    if (want == pointer_shown_) return;
    pointer_shown_ = want;
    SDL_ShowCursor(want ? SDL_ENABLE : SDL_DISABLE);
  }

  // --- The on-screen display ----------------------------------------------------
  void notify(const std::string& text) {
    notice_ = text;
    notice_until_ = Clock::now() + kNoticeTime;
    surface_dirty_ = true;
  }

  void notify_volume() {
    if (audio_muted()) {
      notify("Muted");
    } else {
      notify("Volume " + std::to_string(audio_volume()) + " %");
    }
  }

  void change_volume(int by) {
    set_volume(audio_volume() + by);
    notify_volume();
  }

  // What the display shows now; a notice that ran out is dropped (and the
  // picture beneath it shown again).
  std::string current_notice(Clock::time_point now) {
    if (key_paused_ || focus_paused_) return "Paused \u2014 P to resume";
    if (!notice_.empty() && now >= notice_until_) {
      notice_.clear();
      surface_dirty_ = true;
    }
    return notice_;
  }

  // F12: the visible frame as a PNG in the player's screenshots folder.
  void take_screenshot() {
    const std::string& folder = screenshot_folder_;
    const std::string dir = folder.empty() ? "screenshots" : folder;
    if (!make_folder(dir)) {
      std::fprintf(stderr, "tidemarrow: cannot create the screenshots folder %s\n", dir.c_str());
      return;
    }
    const std::string name = screenshot_name();
    const std::string file = dir + "/" + name;
    if (save_screenshot(file)) {
      std::fprintf(stderr, "tidemarrow: screenshot saved to %s\n", file.c_str());
      notify("Screenshot saved: " + name);
    } else {
      notify("The screenshot could not be saved");
    }
  }

  // --- Pausing ----------------------------------------------------------------
  bool paused() const { return key_paused_ || focus_paused_ || help_shown_; }

  // The steady clock less the paused time; it stands still while paused.
  Clock::duration game_time(Clock::time_point now) const {
    return (paused() ? pause_started_ : now) - epoch_ - paused_total_;
  }

  void set_paused(bool by_key, bool by_focus) { set_paused(by_key, by_focus, help_shown_); }

  void set_paused(bool by_key, bool by_focus, bool by_help) {
    const bool was = paused();
    if (key_paused_ != by_key || focus_paused_ != by_focus || help_shown_ != by_help)
      surface_dirty_ = true;
    key_paused_ = by_key;
    focus_paused_ = by_focus;
    help_shown_ = by_help;
    if (was == paused()) return;
    if (paused()) {
      pause_started_ = Clock::now();
    } else {
      paused_total_ += Clock::now() - pause_started_;
    }
    if (audio_) SDL_PauseAudioDevice(audio_, paused() ? 1 : 0);
    SDL_SetWindowTitle(window_.get(), paused() ? kPausedTitle : kTitle);
  }

  // While paused the game's wait does not return: events are handled and
  // the frame is shown, about a hundred times a second.
  void hold_while_paused() {
    while (paused() && !quit_due()) {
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
      if (quit_due()) return;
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
        close_requested();
        break;
      case SDL_MOUSEMOTION:
        last_motion_ = Clock::now();
        update_pointer(last_motion_);
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            close_requested();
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
          if (s == SDL_SCANCODE_M) {
            set_muted(!audio_muted());
            notify_volume();
          }
          if (s == SDL_SCANCODE_P) set_paused(!key_paused_, focus_paused_);
          if (s == SDL_SCANCODE_F12) take_screenshot();
          if (s == SDL_SCANCODE_F1) set_paused(key_paused_, focus_paused_, !help_shown_);
          // Escape closes the panel and is not the game's this time.
          if (s == SDL_SCANCODE_ESCAPE && help_shown_) {
            set_paused(key_paused_, focus_paused_, false);
            break;
          }
        }
        if (down) {
          // The volume keys repeat while held.
          if (s == SDL_SCANCODE_KP_PLUS || (volume_up_key_ && s == volume_up_key_))
            change_volume(kVolumeStep);
          if (s == SDL_SCANCODE_KP_MINUS || (volume_down_key_ && s == volume_down_key_))
            change_volume(-kVolumeStep);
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

  // The close box or a signal: ends any pause, so the game can take the
  // message (or, in a screen, stop at its next wait).
  void close_requested() {
    set_paused(false, false, false);
    queue_message(Message::close);
  }

  // Shows the visible surface when it changed, at most once per refresh, with
  // the on-screen display over it.
  void show() {
    const auto now = Clock::now();
    update_pointer(now);
    const std::string notice = current_notice(now);
    if (!surface_dirty_ && now - last_show_ < std::chrono::milliseconds(refresh_ms_)) return;
    if (!take_visible_changed() && !surface_dirty_) return;
    int pitch = 0, w = 0, h = 0;
    const uint16_t* pixels = visible_pixels(pitch, w, h);
    SDL_Surface* target = SDL_GetWindowSurface(window_.get());
    if (!target) return;
    last_show_ = now;
    const bool whole = surface_dirty_ || target != last_target_;
    if (whole) {
      SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
      last_target_ = target;
    }
    surface_dirty_ = false;
    if (!pixels || w <= 0 || h <= 0) {
      SDL_UpdateWindowSurface(window_.get());
      return;
    }
    const ScalePlan plan = plan_scale(w, h, target->w, target->h, scaling_);
    scaler_.draw(pixels, pitch, plan, target);
    osd_.draw(target, plan.dst, notice, help_shown_ ? controls_ : std::string());
    if (whole) {
      SDL_UpdateWindowSurface(window_.get());
    } else {
      SDL_Rect area = plan.dst;
      SDL_UpdateWindowSurfaceRects(window_.get(), &area, 1);
    }
  }

  bool sdl_up_ = false;  // SDL_Init done, SDL_Quit not yet
  SdlWindowPtr window_;
  const Clock::time_point epoch_{};
  Clock::time_point last_show_{};
  int scale_ = 1;
  int refresh_ms_ = 16;
  bool focused_ = false;
  bool had_focus_ = false;
  bool surface_dirty_ = true;
  SDL_Surface* last_target_ = nullptr;
  Scaling scaling_ = Scaling::fit;
  Scaler scaler_;
  // The on-screen display: a notice until its time runs out, the controls.
  Osd osd_;
  std::string notice_;
  Clock::time_point notice_until_{};
  std::string controls_;
  // F12's folder, from the run's places.
  std::string screenshot_folder_;
  bool help_shown_ = false;
  int volume_up_key_ = 0;
  int volume_down_key_ = 0;
  // The pointer: when the mouse last moved, and whether it is shown.
  Clock::time_point last_motion_{};
  bool pointer_shown_ = true;
  bool signal_taken_ = false;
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
  std::string audio_error_;
};

}  // namespace

std::unique_ptr<Backend> make_window_backend() {
  return std::make_unique<WindowBackend>();
}

}  // namespace platform
