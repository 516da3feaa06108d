// The window's events (see events.h).
#include "platform/window/events.h"

#include <chrono>
#include <cstring>

#include "platform/window/hot_keys.h"
#include "platform/window/touch_controls.h"

namespace platform {

// Until this has run key_map_ is empty, and physical_keys() indexes it by scancode without a size
// check, so it must run before a key can be recorded as held.
void WindowEvents::set_keys(const Settings& settings) {
  key_map_ = build_key_map(settings);
  volume_up_key_ = settings.volume_up_key;
  volume_down_key_ = settings.volume_down_key;
  std::memset(down_, 0, sizeof down_);
}

void WindowEvents::physical_keys(uint8_t state[256]) const {
  // The pads are skipped here too, although losing the focus clears only the keys and the touch
  // controls.
  if (!focused_) return;
  for (int s = 0; s < kPhysicalKeyCount; ++s) {
    if (!down_[s]) continue;
    // One key may give several codes and several keys the same one; OR keeps what is already set
    // in the caller's array.
    for (const uint8_t code : key_map_[static_cast<size_t>(s)]) state[code] |= 0x80;
  }
  for (int c = 0; c < game_key_count; ++c)
    if (touched_[c]) state[game_key_info(c).scan_code] |= 0x80;
  pads_.keys(state);
}

void WindowEvents::handle(const SDL_Event& e) {
  using Clock = std::chrono::steady_clock;
  bool touch_down = false;
  // A negative control means the event is not a touch control's, and it goes on to the switch
  // below.
  if (const int control = touch_control_of(e, touch_down); control >= 0) {
    // As a key: nothing goes down for the game while the options screen is open.
    touched_[control] = touch_down && !options_.shown();
    return;
  }
  switch (e.type) {
    case SDL_QUIT:
      window_.close_requested();
      break;
    case SDL_MOUSEMOTION:
      // The time of the movement is stored first, so that update() finds it fresh and shows a
      // hidden pointer at once in a window.
      pointer_.moved(Clock::now());
      pointer_.update(Clock::now(), window_.fullscreen());
      if (options_.shown()) {
        bool taken = false;
        const int was = options_.menu().selected();
        window_.apply_options(options_.handle(e, taken));
        // Movements come in streams, so only one that changes the chosen row costs a full redraw.
        if (options_.menu().selected() != was) window_.redraw();
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_CONTROLLERBUTTONDOWN:
      if (options_.shown()) {
        bool taken = false;
        window_.apply_options(options_.handle(e, taken));
        window_.redraw();
      } else if (e.type == SDL_CONTROLLERBUTTONDOWN &&
                 e.cbutton.button == SDL_CONTROLLER_BUTTON_GUIDE) {
        window_.act(WindowAction::options);
      }
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          window_.close_requested();
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          focused_ = had_focus_ = true;
          window_.pause_for_focus(false);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          focused_ = false;
          // A key let go while another window has the focus may send no release here, and would
          // otherwise still count as held on return.
          std::memset(down_, 0, sizeof down_);
          std::memset(touched_, 0, sizeof touched_);
          // A window that opened without the focus is not paused until it has gained it once.
          if (had_focus_ && pause_on_focus_loss_) window_.pause_for_focus(true);
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_EXPOSED:
          window_.redraw();
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      key(e);
      break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
      // The pads take the event first, so that the count given to the menu includes this change.
      pads_.handle(e);
      if (options_.shown()) {
        options_.menu().set_pad_connected(pads_.count() > 0);
        window_.redraw();
      }
      break;
    default:
      break;
  }
}

void WindowEvents::key(const SDL_Event& e) {
  const bool down = e.type == SDL_KEYDOWN;
  const SDL_Scancode s = e.key.keysym.scancode;
  if (s <= SDL_SCANCODE_UNKNOWN || s >= kPhysicalKeyCount) return;
  // Only presses go to the menu: a release falls through to the end, so a key held when the screen
  // opened is still let go.
  if (down && options_.shown()) {
    // The options screen takes its keys first; while it waits for a key to
    // bind, it takes them all.
    bool taken = false;
    window_.apply_options(options_.handle(e, taken));
    window_.redraw();
    if (taken) return;
  }
  if (down) {
    const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
    const auto hot = hot_key(s, alt, e.key.repeat != 0, volume_up_key_, volume_down_key_);
    if (hot) window_.act(hot->action);
    // With Alt+Enter, for example, the action runs and Enter is never marked as held; a key that
    // is not swallowed goes on to the checks below.
    if (hot && hot->swallowed) return;
    // Escape closes the panel and is not the game's this time.
    if (!e.key.repeat && help_.take_key(s)) {
      window_.overlays_changed();
      return;
    }
  }
  if (reserved_key(s)) return;
  // While the options screen is open the game gets no key going down.
  if (down && options_.shown()) return;
  // The options check above is repeated because the action of a window key may just have opened
  // the screen.
  down_[s] = down;
}

}  // namespace platform
