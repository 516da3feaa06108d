// The window's events, each handed to what takes it: the close box, the
// pointer, the focus, the keyboard and the pads. A key going down goes first
// to the options screen while it is open (it takes every key while a row
// waits for one), then to the window's own keys (hot_keys.h) and the controls
// panel; what is left is the game's, held for it while the window has the
// focus (the keys the window keeps never are). The page's touch controls
// hold the game's controls themselves, whatever keys are bound to them.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/settings/config.h"
#include "platform/settings/window_keys.h"
#include "platform/window/gamepad.h"
#include "platform/window/help_panel.h"
#include "platform/window/options_screen.h"
#include "platform/window/pointer.h"

namespace platform {

// What the events ask of the window itself.
class WindowEventHooks {
 public:
  // The close box.
  virtual void close_requested() = 0;
  // A window key, or the pad's Guide button (the options).
  virtual void act(WindowAction action) = 0;
  // The controls panel or the options screen opened or closed.
  virtual void overlays_changed() = 0;
  // What the options screen changed (menu_change bits).
  virtual void apply_options(unsigned changes) = 0;
  // The focus went (`paused`: the game pauses for it) or came back.
  virtual void pause_for_focus(bool paused) = 0;
  // The picture is drawn whole at the next show.
  virtual void redraw() = 0;
  virtual bool fullscreen() const = 0;

 protected:
  ~WindowEventHooks() = default;
};

class WindowEvents {
 public:
  WindowEvents(WindowEventHooks& window, OptionsScreen& options, HelpPanel& help, Pointer& pointer,
               Gamepads& pads)
      : window_(window), options_(options), help_(help), pointer_(pointer), pads_(pads) {}

  // The window opened, with the focus or not; `pause_on_focus_loss`: losing
  // it (after having had it once) pauses the game.
  void start(bool focused, bool pause_on_focus_loss) {
    focused_ = had_focus_ = focused;
    pause_on_focus_loss_ = pause_on_focus_loss;
  }
  // The player's keys: what each physical key gives the game, and the volume
  // keys. A key held through the change gives the game nothing until let go.
  void set_keys(const Settings& settings);

  void handle(const SDL_Event& e);

  // Adds the held keys, the touch controls held and the pads' buttons to the game's keyboard state
  // (nothing while the window does not have the focus).
  void physical_keys(uint8_t state[256]) const;

 private:
  void key(const SDL_Event& e);

  WindowEventHooks& window_;
  OptionsScreen& options_;
  HelpPanel& help_;
  Pointer& pointer_;
  Gamepads& pads_;
  bool focused_ = false;
  bool had_focus_ = false;
  bool pause_on_focus_loss_ = true;
  int volume_up_key_ = 0;
  int volume_down_key_ = 0;
  // The physical keys held, by SDL scancode, and what each gives the game.
  bool down_[kPhysicalKeyCount] = {};
  std::vector<std::vector<uint8_t>> key_map_;
  // The game's controls held on a touch screen (touch_controls.h).
  bool touched_[game_key_count] = {};
};

}  // namespace platform
