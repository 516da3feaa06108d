// Saving the player's settings (the options screen's changes) into the
// settings file without losing what the player wrote there: each setting
// that changed is written on the line that sets it, keeping that line's
// comment; every other line (comments, unknown settings, blank lines, the
// file's line ends) stays as it was; a setting the file lacks is added at its
// end. The file is replaced atomically through the platform's file interface.
#pragma once

#include <string>

#include "platform/settings/config.h"

namespace platform {

// The settings' values as the file writes them, one "setting", "value" pair
// for each setting, in the file's order.
struct SettingText {
  std::string name;
  std::string value;
};
std::vector<SettingText> settings_as_text(const Settings& settings);

// `text` (a settings file) with the settings whose values differ from what it
// says written in.
std::string settings_text_with(const std::string& text, const Settings& settings);

// Saves `settings` into the file at `path` (a missing file starts from the
// commented defaults, with its folder). False with `why` (one line) when it
// cannot: the file there is not a settings file the game could read, or the
// write failed.
bool save_settings(const std::string& path, const Settings& settings, std::string& why);

// Whether save_settings would take the file at `path` (it may be missing);
// false with `why` when the file there is not one it could read.
bool can_save_settings(const std::string& path, std::string& why);

// The player's answer to a settings file save_settings refuses (a folder in
// its place, a file too large or unreadable): the file is kept, moved aside
// to the first free name of NAME.damaged, NAME.damaged-2, ..., and a new one
// is written in its place, the commented defaults with `settings` written in.
// `kept` is the name it was moved to (empty when the file was missing, or
// could be saved after all: then this is save_settings). False with `why`
// when it cannot; the file is then where it was.
bool replace_damaged_settings(const std::string& path, const Settings& settings, std::string& kept,
                              std::string& why);

}  // namespace platform
