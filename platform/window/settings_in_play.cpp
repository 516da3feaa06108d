// The player's settings during a run in the window (see settings_in_play.h).
#include "platform/window/settings_in_play.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "platform/files/audio_output.h"
#include "platform/settings/settings_writer.h"

namespace platform {

// Both copies begin as config.settings, then only live_ takes the run's options. With volume 80 in
// the settings and 30 in the options, live_ has 30 and saved_ keeps 80, so saving some other
// change does not write the 30.
void SettingsInPlay::start(const RunConfig& config, bool in_browser) {
  const Options& options = config.options;
  saved_ = config.settings;
  live_ = config.settings;
  live_.scale = options.scale;
  live_.scaling = options.scaling;
  live_.fullscreen = options.fullscreen;
  live_.volume = options.volume;
  live_.mute = options.mute;
  command_line_ = {options.set_scale, options.set_fullscreen, options.set_scaling,
                   options.set_volume, options.set_mute};
  // Otherwise path_ stays empty, which turns save_now and new_file into no-ops.
  if (settings_file_applies(options))
    path_ = options.config_file.empty() ? config.places.config_file : options.config_file;
  in_browser_ = in_browser;
}

void SettingsInPlay::open_screen(Scaling scaling, bool pad_connected) {
  live_.volume = audio_volume();
  live_.mute = audio_muted();
  live_.fullscreen = window_.fullscreen();
  live_.scaling = scaling;
  screen_.menu().set_pad_connected(pad_connected);
  screen_.open(live_, command_line_, in_browser_);
  std::string why;
  // Asked before any change is made, so the player learns at once whether changes will last.
  if (path_.empty()) {
    screen_.menu().set_save_note("Changes last for this run only (it reads no settings file)");
  } else if (!can_save_settings(path_, why)) {
    refused(why);
  } else {
    screen_.menu().set_save_note("Changes are saved at once");
  }
}

// Only fields whose bit is set go into saved_; copying all of the menu's settings would carry
// command-line values into the file.
void SettingsInPlay::apply(unsigned changes) {
  if (changes & menu_change::new_file) new_file();
  // These two bits change no setting; left in, merely closing the screen would write the file.
  const unsigned settings_changes = changes & ~(menu_change::closed | menu_change::new_file);
  if (settings_changes == menu_change::none) return;
  const Settings& now = screen_.menu().settings();
  if (changes & menu_change::keys) {
    std::copy(std::begin(now.keys), std::end(now.keys), std::begin(saved_.keys));
    saved_.volume_up_key = now.volume_up_key;
    saved_.volume_down_key = now.volume_down_key;
    std::copy(std::begin(now.pad_buttons), std::end(now.pad_buttons),
              std::begin(saved_.pad_buttons));
    // saved_ has the new keys by now, while live_ gets them only at the end.
    window_.set_keys(saved_);
  }
  if (changes & menu_change::volume) set_volume(saved_.volume = now.volume);
  if (changes & menu_change::mute) set_muted(saved_.mute = now.mute);
  if (changes & menu_change::fullscreen) {
    saved_.fullscreen = now.fullscreen;
    // The hook can only flip the mode, so calling it when the window already matches would undo
    // the choice.
    if (now.fullscreen != window_.fullscreen()) window_.toggle_fullscreen();
  }
  if (changes & menu_change::scaling) window_.set_scaling(saved_.scaling = now.scaling);
  if (changes & menu_change::scale) {
    saved_.scale = now.scale;
    window_.set_scale(now.scale);
  }
  live_ = now;
  // Taken back from the menu so the next open_screen passes on its current marks.
  command_line_ = screen_.menu().command_line();
  save_now();
}

// The settings file cannot be saved (a folder in its place, a file too large
// or unreadable): the menu says why and offers "Defaults" (a new file in its
// place, the old one kept); only that choice touches the player's file.
void SettingsInPlay::refused(const std::string& why) {
  screen_.menu().offer_new_file(true);
  screen_.menu().set_save_note("Cannot save: " + why);
}

// "Defaults" chosen: the refused file moved aside, a new one written with the
// game's defaults and this run's changes.
void SettingsInPlay::new_file() {
  if (path_.empty()) return;
  std::string kept, why;
  // On failure the offer is left standing, so the player can try again.
  if (replace_damaged_settings(path_, saved_, kept, why)) {
    screen_.menu().offer_new_file(false);
    screen_.menu().set_save_note(kept.empty() ? "Saved"
                                              : "Saved a new file; the old one is " + kept);
  } else {
    screen_.menu().set_save_note("Cannot save: " + why);
    std::fprintf(stderr, "tidemarrow: cannot replace the settings at %s: %s\n", path_.c_str(),
                 why.c_str());
  }
}

// A failed save leaves the change in force and in saved_, so the next save tries it again.
void SettingsInPlay::save_now() {
  if (path_.empty()) return;
  std::string why;
  if (save_settings(path_, saved_, why)) {
    screen_.menu().set_save_note("Saved");
  } else {
    std::string refused_why;
    // Tells a write that failed from a file that cannot be saved at all: only the second offers a
    // new file. The log gets the first reason either way.
    if (can_save_settings(path_, refused_why)) {
      screen_.menu().set_save_note("Cannot save: " + why);
    } else {
      refused(refused_why);
    }
    std::fprintf(stderr, "tidemarrow: cannot save the settings to %s: %s\n", path_.c_str(),
                 why.c_str());
  }
}

}  // namespace platform
