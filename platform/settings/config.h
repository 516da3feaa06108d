// The settings file, tidemarrow.conf: plain "setting = value" lines with '#'
// comments. Window size, fullscreen, volume, mute, pausing when the window
// loses the focus, and a key for each of the game's controls; every default
// is the game's own. Command-line options override the file; scripted runs
// (--headless, --script, --replay) neither read nor write it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/settings/keys.h"
#include "platform/settings/scaling.h"

namespace platform {

struct Options;

// The game's controls, in the order the file lists them.
enum GameKey {
  key_left_sail,
  key_right_sail,
  key_aim_left,
  key_aim_right,
  key_fire,
  key_drop,
  key_continue,
  key_quit,
  game_key_count
};

struct GameKeyInfo {
  const char* setting;      // "key_left_sail"
  const char* default_key;  // the key's name, "Z"
  uint8_t scan_code;        // what the game reads in its snapshot
  const char* what;         // for the file's comment
};
const GameKeyInfo& game_key_info(int key);

struct Settings {
  int scale = 0;  // 0: the largest whole factor up to 2 that fits the desktop
  bool fullscreen = false;
  Scaling scaling = Scaling::fit;
  int volume = 100;
  bool mute = false;
  bool pause_on_focus_loss = true;
  int keys[game_key_count];  // the physical key (an SDL scancode) of each control
  // The window's volume keys (SDL scancodes; 0 for none). The keypad's + and -
  // change the volume as well, whatever these are.
  int volume_up_key;
  int volume_down_key;
  // The gamepad button of each control (an SDL_GameControllerButton; -1 for
  // none). The left stick sails whatever these are.
  int pad_buttons[game_key_count];
  Settings();
};

// Reads the text of a settings file. Every bad line, unknown setting, unknown
// or reserved key adds one message "FILE:LINE: ..." to `problems` and leaves
// that setting at its default.
Settings parse_settings(const std::string& file, const std::string& text,
                        std::vector<std::string>& problems);

// The file written on first run: every setting at its default, with comments.
std::string default_settings_text();

// Whether this run reads a settings file at all: not under --headless,
// --script or --replay (scripted runs are the same on every machine and
// write nothing into the home folder), nor with --no-config.
bool settings_file_applies(const Options& options);

// Reads `path`; the problems are printed once on stderr. A missing file gives
// the defaults; when `write_if_missing`, the defaults file is written there
// first (with its folder).
Settings load_settings(const std::string& path, bool write_if_missing);

// Writes the defaults file at `path`, with its folder; false (with a line on
// stderr) when it cannot.
bool write_default_settings(const std::string& path);

// Copies the file's scale, fullscreen, volume and mute into `options` where
// the command line did not set them.
void apply_settings(const Settings& settings, Options& options);

// --- Keys ---------------------------------------------------------------------
// Number of SDL scancodes.
constexpr int kPhysicalKeyCount = 512;

// The setting naming control `key`'s gamepad button ("pad_fire"), and the
// button's name as the file writes it ("a"; "" for none).
const char* pad_setting(int key);
std::string pad_button_name(int button);

// Keys the platform keeps for itself (the table in window_keys.h: F1 the
// controls, F2 the options, M mute, P pause, the keypad's + and - volume, F11
// fullscreen, F12 screenshot): the game never sees them and they cannot be
// bound.
bool reserved_key(int scancode);

// The scan codes each physical key puts into the game's snapshot under
// `settings`: a bound key gives its control's scan code, a control's default
// key that was bound elsewhere gives nothing, reserved keys give nothing, and
// every other key gives its own scan code; the volume keys give nothing.
std::vector<std::vector<uint8_t>> build_key_map(const Settings& settings);

}  // namespace platform
