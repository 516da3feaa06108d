// The controls panel (F1): the game's controls with the player's keys, and
// the window's own keys. It pauses the game while shown; F1 or Escape close
// it (that Escape is not the game's).
#pragma once

#include <string>

#include "platform/settings/config.h"

namespace platform {

// The panel's text for `settings`.
std::string controls_text(const Settings& settings);

class HelpPanel {
 public:
  void set_keys(const Settings& settings) { text_ = controls_text(settings); }
  bool shown() const { return shown_; }
  void toggle() { shown_ = !shown_; }
  void hide() { shown_ = false; }
  // A key pressed while shown: true when the panel took it (Escape closes).
  bool take_key(int scancode);
  // What the display shows: the text while shown, else nothing.
  std::string text() const { return shown_ ? text_ : std::string(); }

 private:
  bool shown_ = false;
  std::string text_;
};

}  // namespace platform
