// The window backend on SDL2: a window titled "Tidemarrow" showing the whole
// 640 x 480 frame scaled to the window (see scaler.h), the real millisecond
// clock with sleeping waits, the physical keyboard and gamepads while the
// window has the focus, and the sound card (audio_device.h). The window's own
// keys (settings/window_keys.h: fullscreen, mute, volume, pause, screenshot,
// the controls, the options) say what they did on the on-screen display
// (osd.h, notices.h), which never reaches the game's frame; the controls panel
// is help_panel.h, the options screen options_screen.h, and what its changes
// do settings_in_play.h. The window's events go out from events.h.
//
// Pausing (pause.h: P, F1, F2, or the window losing the focus): the game's waits
// do not return while paused, so its frame does not advance; the window keeps
// handling its events and showing the frame, and the sound device pauses. The
// tick count stands still meanwhile, so the game never sees the paused time.
//
// Quitting: the close box, and SIGINT, SIGTERM or SIGHUP (turned into the
// close box's message here), end a pause; when the game is in a screen and
// does not take the message, its next wait stops the run (see quit_due).
//
// The mouse pointer is hidden in fullscreen, and in a window after two
// seconds without movement (pointer.h).
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/files/audio_output.h"
#include "platform/files/screenshots.h"
#include "platform/run/backend.h"
#include "platform/run/messages.h"
#include "platform/run/run.h"
#include "platform/run/run_config.h"
#include "platform/run/signals.h"
#include "platform/window/audio_device.h"
#include "platform/window/display_watch.h"
#include "platform/window/events.h"
#include "platform/window/gamepad.h"
#include "platform/window/help_panel.h"
#include "platform/window/icon.h"
#include "platform/window/notices.h"
#include "platform/window/options_screen.h"
#include "platform/window/osd.h"
#include "platform/window/pause.h"
#include "platform/window/pointer.h"
#include "platform/window/presenter.h"
#include "platform/window/scaler.h"
#include "platform/window/sdl_owners.h"
#include "platform/window/settings_in_play.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr const char* kTitle = "Tidemarrow";
constexpr const char* kPausedTitle = "Tidemarrow (paused)";
// Volume keys move the master volume by this much.
constexpr int kVolumeStep = 10;
// A wait's last rest ends this much short of the next tick at the latest: the
// way from the rest's end back to the game's next reading of the clock (in
// the page that winds the game's stack again, and a traced pass writes its
// line on the way: now and then over half a millisecond, more on a busy
// machine).
constexpr std::chrono::microseconds kWayBack{700};

// The largest whole factor up to `wanted` whose window fits the desktop's
// usable area (1 when it cannot be known).
int largest_fitting_scale(int wanted) {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return wanted;
  int scale = wanted;
  while (scale > 1 && (640 * scale > usable.w || 480 * scale > usable.h)) --scale;
  return scale;
}

class WindowBackend final : public Backend, WindowEventHooks, WindowSettingsHooks {
 public:
  WindowBackend() = default;
  WindowBackend(const WindowBackend&) = delete;
  WindowBackend& operator=(const WindowBackend&) = delete;
  // A backend that goes while open shuts SDL down as close does.
  ~WindowBackend() override {
    if (sdl_up_) close();
  }

  static constexpr const char* kNoDisplay =
      "tidemarrow: cannot open a window: no display (neither DISPLAY nor WAYLAND_DISPLAY is "
      "set). Try --headless.\n";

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
    if (!display_named()) {
      std::fprintf(stderr, "%s", kNoDisplay);
      return false;
    }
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
      // A display is named (display_named() said so) but none answered.
      const char* x11 = SDL_getenv("DISPLAY");
      const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
      std::fprintf(stderr,
                   "tidemarrow: cannot open a window: the display %s%s%s does not answer. "
                   "Try --headless.\n",
                   x11 && *x11 ? x11 : "", x11 && *x11 && wayland && *wayland ? " / " : "",
                   wayland && *wayland ? wayland : "");
      close();
      return false;
    }
    stop_when_display_lost();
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
                                   640 * scale_, 480 * scale_, presenter_->window_flags()));
    if (!window_) {
      std::fprintf(stderr, "tidemarrow: cannot open a window (%s). Try --headless.\n",
                   SDL_GetError());
      close();
      return false;
    }
    SDL_SetWindowMinimumSize(window_.get(), 640, 480);
    set_window_icon(window_.get());
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_.get()), &mode) == 0 &&
        mode.refresh_rate > 0)
      refresh_ms_ = 1000 / mode.refresh_rate;
    if (options.fullscreen) toggle_fullscreen();
    const bool focused = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_INPUT_FOCUS) != 0;
    surface_dirty_ = true;
    events_.set_keys(settings);
    settings_.start(config, std::strcmp(SDL_GetPlatform(), "Emscripten") == 0);
    help_.set_keys(settings);
    pointer_.moved(Clock::now());
    pointer_.update(Clock::now(), fullscreen());
    // A scripted or replayed run plays on whatever the focus does.
    events_.start(focused, settings.pause_on_focus_loss && options.script_file.empty() &&
                               options.replay_file.empty());
    const std::string& config_folder = config.places.config_folder;
    gamepads_.open(
        options.no_config || config_folder.empty() ? "" : config_folder + "/gamecontrollerdb.txt");
    gamepads_.set_buttons(settings);
    return true;
  }

  void close() override {
    audio_.close();
    options_.hide();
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
        std::chrono::duration_cast<milliseconds>(pause_.game_time(Clock::now())).count());
  }

  void sleep(uint32_t ms) override {
    pump();
    hold_while_paused();
    wait_for_game_time(pause_.game_time(Clock::now()) + milliseconds(ms));
  }

  // Sleeps to the very millisecond the tick count reaches start + ms: the
  // ticks are whole milliseconds of the same steady clock, so that instant is
  // known exactly and no spinning is needed.
  void wait_until(uint32_t start, uint32_t ms) override {
    pump();
    hold_while_paused();
    show();
    const auto whole_ms = std::chrono::floor<milliseconds>(pause_.game_time(Clock::now()));
    const uint32_t elapsed = static_cast<uint32_t>(whole_ms.count()) - start;
    if (elapsed >= ms) return;
    wait_for_game_time(whole_ms + milliseconds(ms - elapsed));
  }

  void on_read_keys(bool polling) override {
    pump();
    hold_while_paused();
    show();
    // A screen polling for SPACE rests a little between reads; a replay's
    // reads wait for their recorded readings instead (a demo made headless
    // reads the keys every millisecond: a rest on top would stretch its
    // polling screens to twice their time).
    if (polling && !run::replay_has_the_keys()) rest_for(milliseconds(2));
  }

  void physical_keys(uint8_t state[256]) override { events_.physical_keys(state); }

  void pump() override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) events_.handle(e);
    // A signal asks what the close box asks.
    if (!signal_taken_ && quit_signalled()) {
      signal_taken_ = true;
      close_requested();
    }
  }

  int open_audio() override { return audio_.open(pause_.paused()); }
  std::string audio_error() const override { return audio_.error(); }
  void close_audio() override { audio_.close(); }
  void lock_audio() override { audio_.lock(); }
  void unlock_audio() override { audio_.unlock(); }

 private:
  // --- What the events and the options screen change in the window --------
  void toggle_fullscreen() override {
    SDL_SetWindowFullscreen(window_.get(), fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    surface_dirty_ = true;
    pointer_.update(Clock::now(), fullscreen());
  }

  bool fullscreen() const override {
    return (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  }

  void set_scaling(Scaling scaling) override {
    scaling_ = scaling;
    surface_dirty_ = true;
  }

  void set_scale(int scale) override {
    scale_ = largest_fitting_scale(scale > 0 ? scale : 2);
    if (!fullscreen()) SDL_SetWindowSize(window_.get(), 640 * scale_, 480 * scale_);
    surface_dirty_ = true;
  }

  void set_keys(const Settings& settings) override {
    events_.set_keys(settings);
    gamepads_.set_buttons(settings);
    help_.set_keys(settings);
  }

  void redraw() override { surface_dirty_ = true; }

  void pause_for_focus(bool paused) override {
    set_paused({pause_.reasons().key, paused, pause_.reasons().overlay});
  }

  // Applies what the options screen changed, at once, and saves it.
  void apply_options(unsigned changes) override {
    if (changes != menu_change::none) surface_dirty_ = true;
    if (changes & menu_change::closed) overlays_changed();
    settings_.apply(changes);
  }

  void notify(const std::string& text) {
    notices_.show(text, Clock::now());
    surface_dirty_ = true;
  }

  void change_volume(int by) {
    set_volume(audio_volume() + by);
    notify(volume_notice());
  }

  // What a window key asks for.
  void act(WindowAction action) override {
    const Pause::Reasons& now = pause_.reasons();
    switch (action) {
      case WindowAction::fullscreen:
        toggle_fullscreen();
        break;
      case WindowAction::mute:
        set_muted(!audio_muted());
        notify(volume_notice());
        break;
      case WindowAction::pause:
        set_paused({!now.key, now.focus, now.overlay});
        break;
      case WindowAction::screenshot:
        if (const std::string notice = take_screenshot(screenshot_folder_); !notice.empty())
          notify(notice);
        break;
      case WindowAction::controls:
        options_.hide();
        help_.toggle();
        overlays_changed();
        break;
      case WindowAction::options:
        if (options_.shown()) {
          options_.hide();
        } else {
          help_.hide();
          settings_.open_screen(scaling_, gamepads_.count() > 0);
        }
        overlays_changed();
        break;
      case WindowAction::volume_up:
        change_volume(kVolumeStep);
        break;
      case WindowAction::volume_down:
        change_volume(-kVolumeStep);
        break;
    }
    if (options_.shown()) options_.menu().update_live(audio_volume(), audio_muted(), fullscreen());
  }

  // An overlay that takes the keys opened or closed: it pauses the game
  // while open.
  void overlays_changed() override {
    const Pause::Reasons& now = pause_.reasons();
    surface_dirty_ = true;
    set_paused({now.key, now.focus, help_.shown() || options_.shown()});
  }

  void set_paused(const Pause::Reasons& reasons) {
    if (!(reasons == pause_.reasons())) surface_dirty_ = true;
    if (!pause_.set(reasons, Clock::now())) return;
    audio_.set_paused(pause_.paused());
    SDL_SetWindowTitle(window_.get(), pause_.paused() ? kPausedTitle : kTitle);
  }

  // While paused the game's wait does not return: events are handled and
  // the frame is shown, about a hundred times a second.
  void hold_while_paused() {
    while (pause_.paused() && !quit_due()) {
      show();
      rest_for(milliseconds(10));
      pump();
    }
  }

  // Waits until the game time reaches `target`, handling events and showing
  // new frames on the way; rests the last stretch to the exact instant.
  void wait_for_game_time(Clock::duration target) {
    const auto step = longest_rest();
    // The game reads its clock in whole milliseconds: the wait may end
    // anywhere short of the next one after the target, less the way back.
    const auto room =
        std::max(std::chrono::floor<milliseconds>(target) + milliseconds(1) - target - kWayBack,
                 Clock::duration::zero());
    for (;;) {
      pump();
      hold_while_paused();
      show();
      if (quit_due()) return;
      const auto now = Clock::now();
      const auto left = target - pause_.game_time(now);
      if (left <= Clock::duration::zero()) return;
      if (left > step) {
        rest_for(step);
      } else {
        rest_exactly(left, room);
      }
    }
  }

  // The close box or a signal: ends any pause, so the game can take the
  // message (or, in a screen, stop at its next wait).
  void close_requested() override {
    help_.hide();
    options_.hide();
    set_paused({false, false, false});
    queue_message(Message::close);
  }

  // Shows the visible surface when it changed, at most once per refresh, with
  // the on-screen display over it.
  void show() {
    const auto now = Clock::now();
    pointer_.update(now, fullscreen());
    const Pause::Reasons& reasons = pause_.reasons();
    bool ran_out = false;
    const std::string notice = notices_.current(now, reasons.key || reasons.focus, ran_out);
    if (ran_out) surface_dirty_ = true;
    if (!surface_dirty_ && now - last_show_ < std::chrono::milliseconds(refresh_ms_)) return;
    SDL_Surface* target = presenter_->target(window_.get());
    if (!target) return;
    // A new or resized target is drawn whole.
    if (target != last_target_ || target->w != last_size_.w || target->h != last_size_.h)
      surface_dirty_ = true;
    if (!take_visible_changed() && !surface_dirty_) return;
    int pitch = 0, w = 0, h = 0;
    const uint16_t* pixels = visible_pixels(pitch, w, h);
    last_show_ = now;
    const bool whole = surface_dirty_;
    if (whole) {
      SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
      last_target_ = target;
      last_size_ = SDL_Rect{0, 0, target->w, target->h};
    }
    surface_dirty_ = false;
    if (!pixels || w <= 0 || h <= 0) {
      presenter_->present(window_.get(), nullptr, 0);
      return;
    }
    const ScalePlan plan = plan_scale(w, h, target->w, target->h, scaling_);
    const std::string panel = help_.text();
    // Nothing over the picture: the presenter may show the frame itself.
    if (notice.empty() && panel.empty() && !options_.shown() &&
        presenter_->show_frame(window_.get(), pixels, pitch, plan))
      return;
    scaler_.draw(pixels, pitch, plan, target);
    osd_.draw(target, plan.dst, notice, panel);
    options_.draw(osd_, target, plan.dst);
    if (whole) {
      presenter_->present(window_.get(), nullptr, 0);
    } else {
      const SDL_Rect area = plan.dst;
      presenter_->present(window_.get(), &area, 1);
    }
  }

  bool sdl_up_ = false;  // SDL_Init done, SDL_Quit not yet
  SdlWindowPtr window_;
  Clock::time_point last_show_{};
  int scale_ = 1;
  int refresh_ms_ = 16;
  bool surface_dirty_ = true;
  // Where frames go, and the target last drawn whole (and its size then).
  std::unique_ptr<Presenter> presenter_ = make_presenter();
  SDL_Surface* last_target_ = nullptr;
  SDL_Rect last_size_{0, 0, 0, 0};
  Scaling scaling_ = Scaling::fit;
  Scaler scaler_;
  // What is drawn over the picture: the notices and the controls panel.
  Osd osd_;
  Notices notices_;
  HelpPanel help_;
  OptionsScreen options_;
  // F12's folder, from the run's places.
  std::string screenshot_folder_;
  Pointer pointer_;
  bool signal_taken_ = false;
  Gamepads gamepads_;
  Pause pause_;
  AudioDevice audio_;
  // The options screen's changes applied and saved; the events handed out.
  SettingsInPlay settings_{options_, *this};
  WindowEvents events_{*this, options_, help_, pointer_, gamepads_};
};

}  // namespace

std::unique_ptr<Backend> make_window_backend() {
  return std::make_unique<WindowBackend>();
}

}  // namespace platform
