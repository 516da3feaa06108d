// The player's settings during a run in the window: the options screen
// (options_screen.h) opens on them as they apply now, each change it makes
// applies at once (the sound here, the rest through the window's own hooks)
// and is saved into the settings file the run read (none for a run that
// reads none). A file that cannot be saved is said on the screen, which then
// offers a new file in its place.
#pragma once

#include <string>

#include "platform/run/run_config.h"
#include "platform/settings/config.h"
#include "platform/settings/options_menu.h"
#include "platform/window/options_screen.h"

namespace platform {

// What the options screen changes in the window itself.
class WindowSettingsHooks {
 public:
  virtual bool fullscreen() const = 0;
  virtual void toggle_fullscreen() = 0;
  virtual void set_scaling(Scaling scaling) = 0;
  // The `scale` setting (0: 2 when it fits the desktop).
  virtual void set_scale(int scale) = 0;
  // The game's keys, the volume keys and the pad's buttons, as `settings` has them.
  virtual void set_keys(const Settings& settings) = 0;

 protected:
  ~WindowSettingsHooks() = default;
};

class SettingsInPlay {
 public:
  SettingsInPlay(OptionsScreen& screen, WindowSettingsHooks& window)
      : screen_(screen), window_(window) {}

  // The run's settings, what its command line set, and the file it saves to.
  void start(const RunConfig& config, bool in_browser);
  // Opens the screen on the settings as they apply now (the window's keys may
  // have changed the sound and the picture since the last time).
  void open_screen(Scaling scaling, bool pad_connected);
  // Applies and saves what the screen changed (menu_change bits; `closed`
  // is the window's).
  void apply(unsigned changes);

 private:
  void refused(const std::string& why);
  void new_file();
  void save_now();

  OptionsScreen& screen_;
  WindowSettingsHooks& window_;
  // The settings as the file has them (what the options screen saves), as
  // they apply in this run, which of them the command line set, and the file
  // (empty: this run reads and writes none).
  Settings saved_;
  Settings live_;
  CommandLineSettings command_line_;
  std::string path_;
  bool in_browser_ = false;
};

}  // namespace platform
