// The settings file (see config.h) and the keyboard's mapping onto the game's
// scan codes.
#include "platform/settings/config.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <tuple>

#include "platform/files/files.h"
#include "platform/files/paths.h"
#include "platform/run/terminal_text.h"
#include "platform/settings/numbers.h"
#include "platform/settings/options.h"
#include "platform/settings/window_keys.h"

namespace platform {
namespace {

// Turns the settings file into a Settings, writes the file with its defaults, and turns the chosen
// keys into the scan codes the game is given. load_settings reads the text and hands it to
// parse_settings, which starts from the defaults, overwrites them with the values that pass its
// checks and collects messages that load_settings prints. apply_settings then fills the options
// the command line left alone, and build_key_map works from the resulting keys. The two tables
// here are indexed by GameKey, so their rows must stay in that enum's order.
constexpr GameKeyInfo kGameKeys[game_key_count] = {
    {"key_left_sail", "Z", scan::z, "sail left"},
    {"key_right_sail", "X", scan::x, "sail right"},
    {"key_aim_left", "Left", scan::left, "turn the turret left"},
    {"key_aim_right", "Right", scan::right, "turn the turret right"},
    {"key_fire", "Up", scan::up, "fire a shell"},
    {"key_drop", "Down", scan::down, "drop a depth charge"},
    {"key_continue", "Space", scan::space, "leave a screen"},
    {"key_quit", "Escape", scan::escape, "quit (in a level or on the high-score table)"},
};

// The gamepad: the d-pad sails, the shoulder buttons aim, the south button
// fires, the east one drops a charge, Start leaves a screen, Back quits.
constexpr struct {
  // Compared whole with the name in the file and also written by default_settings_text, so a
  // renamed entry makes the line in an existing file an unknown setting.
  const char* setting;
  SDL_GameControllerButton button;
} kPadButtons[game_key_count] = {
    {"pad_left_sail", SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {"pad_right_sail", SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
    {"pad_aim_left", SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
    {"pad_aim_right", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
    {"pad_fire", SDL_CONTROLLER_BUTTON_A},
    {"pad_drop", SDL_CONTROLLER_BUTTON_B},
    {"pad_continue", SDL_CONTROLLER_BUTTON_START},
    {"pad_quit", SDL_CONTROLLER_BUTTON_BACK},
};

// A settings file is a few hundred bytes; anything far larger is not one.
constexpr std::size_t kMaxFileBytes = 1 << 20;

// Cuts white space at both ends only: " Left Shift " becomes "Left Shift", with the inner space
// that the key's name needs.
std::string trim(const std::string& text) {
  // NUL is not in this set, so one at the end of a line survives the trimming and is still there
  // for the check in parse_settings.
  const char* space = " \t\r\n\f\v";
  const auto first = text.find_first_not_of(space);
  // For blank text `first` is npos, and substr would throw on it.
  if (first == std::string::npos) return "";
  // Both positions are inclusive, hence the + 1: in "  ab " they are 2 and 3, which gives a length
  // of 2.
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// Sets `out` only on success, so a caller can pass the field that holds the default and keep it
// when the text is refused. `low` must not be negative: the cast would make it a huge unsigned
// number and refuse everything.
bool parse_int(const std::string& text, int low, int high, int& out) {
  uint32_t value = 0;
  // Six digits at most, so the value always fits an int. "000100" is read as 100, while "0000100"
  // is refused for its length and "-5" for its sign.
  if (!parse_digits(text, 6, value)) return false;
  if (value < static_cast<uint32_t>(low) || value > static_cast<uint32_t>(high)) return false;
  out = static_cast<int>(value);
  return true;
}

// The result says whether the word was known; the flag itself goes out through `out`, which an
// unknown word leaves alone.
bool parse_bool(const std::string& text, bool& out) {
  std::string lower;
  // Folds A to Z by arithmetic, so the locale plays no part and "YES" and "Yes" both match "yes".
  for (char c : text) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  for (const char* yes : {"yes", "true", "on", "1"}) {
    // The comma sets `out` first and then returns true for "understood"; the loop for the no words
    // returns true as well, with `out` false.
    if (lower == yes) return out = true, true;
  }
  for (const char* no : {"no", "false", "off", "0"}) {
    if (lower == no) return out = false, true;
  }
  return false;
}

// The table holds names rather than scancodes because the same text is also written to the file
// and shown in messages.
SDL_Scancode default_scancode(int key) {
  return SDL_GetScancodeFromName(kGameKeys[key].default_key);
}

}  // namespace

// No range check: `key` must be from 0 to game_key_count - 1. The reference is to a constant table
// and stays valid for the whole run.
const GameKeyInfo& game_key_info(int key) {
  return kGameKeys[key];
}

const char* pad_setting(int key) {
  return kPadButtons[key].setting;
}

// Gives "" for -1 and for a number SDL has no name for. Callers test for the empty text to learn
// that a button cannot be written to the file.
std::string pad_button_name(int button) {
  const char* name =
      button < 0
          ? nullptr
          : SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button));
  return name ? name : "";
}

// The volume keys: + (with Shift on a US keyboard, so the key "=") and -.
constexpr const char* kVolumeUpDefault = "=";
// The message in parse_settings about two equal volume keys spells out "= and -" itself, so it has
// to follow a change to either name.
constexpr const char* kVolumeDownDefault = "-";

// The key and button fields have no initialisers in the struct, so they get their values here; a
// field added without one must be set here too.
Settings::Settings()
    : volume_up_key(SDL_GetScancodeFromName(kVolumeUpDefault)),
      volume_down_key(SDL_GetScancodeFromName(kVolumeDownDefault)) {
  for (int k = 0; k < game_key_count; ++k) keys[k] = default_scancode(k);
  for (int k = 0; k < game_key_count; ++k) pad_buttons[k] = kPadButtons[k].button;
}

// Refusing a value just means not assigning it. The checks for clashes wait until every line is
// read, because a later line can undo one: "key_fire = Down" followed by "key_drop = Up" is a
// plain swap and gives no message.
Settings parse_settings(const std::string& file, const std::string& text,
                        std::vector<std::string>& problems) {
  Settings out;
  // The line that last bound each control, 0 while it has its default. The clash messages use it
  // to point at a line of the file.
  int key_line[game_key_count] = {};
  int pad_line[game_key_count] = {};
  // Index 0 is volume up and 1 is volume down, the order the loop over `v` uses below.
  int volume_line[2] = {};
  // Lines end in LF, CRLF or CR alone (editors of every system), and a
  // byte-order mark before the first line (Notepad's) is no part of it.
  std::string lines = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? text.substr(3) : text;
  // Each pass leaves a '\n' at `at`, and the ++at steps past it.
  for (size_t at = 0; (at = lines.find('\r', at)) != std::string::npos; ++at) {
    if (at + 1 < lines.size() && lines[at + 1] == '\n') {
      // Dropping the CR of a pair keeps it one line: "a\r\nb" becomes "a\nb", so the numbers in
      // the messages match those of an editor.
      lines.erase(at, 1);
    } else {
      lines[at] = '\n';
    }
  }
  // The value is the first line's number, or 0 once the repetition has been reported.
  std::map<std::string, int> first_line;  // of each setting given
  std::istringstream in(lines);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Counted before anything is skipped, so blank and comment lines count too.
    ++number;
    // Captures by reference, so each message carries the number of the line being read.
    auto report = [&](const std::string& what) {
      problems.push_back(file + ":" + std::to_string(number) + ": " + what);
    };
    // Cut before the line is split, so a '#' can never be part of a value; there is no quoting.
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    line = trim(line);
    if (line.empty()) continue;
    // A NUL would cut the value short where it is read as C text: the whole
    // line is refused instead.
    if (line.find('\0') != std::string::npos) {
      report("a NUL byte in '" + line + "'; the line is ignored");
      continue;
    }
    // The first '=' divides the line, which lets the key "=" be a value: "key_volume_up = =" gives
    // the name key_volume_up and the value "=".
    const auto equals = line.find('=');
    if (equals == std::string::npos) {
      report("expected 'setting = value', got '" + line + "'");
      continue;
    }
    const std::string name = trim(line.substr(0, equals));
    const std::string value = trim(line.substr(equals + 1));
    if (name.empty()) {
      report("expected 'setting = value', got '" + line + "'");
      continue;
    }
    // Refused before first_line is touched, so a setting without a value does not count as its
    // first appearance.
    if (value.empty()) {
      report(name + " has no value; using the default");
      continue;
    }
    if (const auto [at, first] = first_line.emplace(name, number); !first && at->second > 0) {
      report(name + " is set again (first on line " + std::to_string(at->second) +
             "); the last one applies");
      at->second = 0;  // said once
    }
    if (name == "scale") {
      if (!parse_int(value, 0, 16, out.scale))
        report("scale must be 0-16, got '" + value + "'; using the default");
    } else if (name == "volume") {
      if (!parse_int(value, 0, 100, out.volume))
        report("volume must be 0-100, got '" + value + "'; using the default");
    } else if (name == "scaling") {
      if (value == "fit") {
        out.scaling = Scaling::fit;
      } else if (value == "integer") {
        out.scaling = Scaling::integer;
      } else {
        report("scaling must be fit or integer, got '" + value + "'; using the default");
      }
    } else if (name == "key_volume_up" || name == "key_volume_down") {
      const bool up = name == "key_volume_up";
      const char* fallback = up ? kVolumeUpDefault : kVolumeDownDefault;
      const SDL_Scancode s = SDL_GetScancodeFromName(value.c_str());
      if (s == SDL_SCANCODE_UNKNOWN) {
        report(name + ": unknown key '" + value + "'; using " + fallback);
      } else if (const char* use = reserved_use(s)) {
        // reserved_use returns the text naming the window's own use of the key, or null for a key
        // that is free, so it serves as both the test and the wording.
        report(name + ": " + value + " is kept for " + use + " and cannot be bound; using " +
               fallback);
      } else {
        (up ? out.volume_up_key : out.volume_down_key) = s;
        // Noted only when the binding is accepted; a refused line leaves the number as it was.
        volume_line[up ? 0 : 1] = number;
      }
    } else if (name == "fullscreen" || name == "mute" || name == "pause_on_focus_loss") {
      // One reference to the chosen field lets a single parse and a single message serve the three
      // yes/no settings.
      bool& flag = name == "fullscreen" ? out.fullscreen
                   : name == "mute"     ? out.mute
                                        : out.pause_on_focus_loss;
      if (!parse_bool(value, flag))
        report(name + " must be yes or no, got '" + value + "'; using the default");
    } else if (name.rfind("pad_", 0) == 0) {
      // A search that finds nothing ends with `key` at game_key_count, which must be caught before
      // it is used as an index below.
      int key = 0;
      while (key < game_key_count && name != kPadButtons[key].setting) ++key;
      if (key == game_key_count) {
        report("unknown setting '" + name + "'");
        continue;
      }
      const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(value.c_str());
      const std::string fallback = pad_button_name(kPadButtons[key].button);
      if (button == SDL_CONTROLLER_BUTTON_INVALID) {
        report(name + ": unknown button '" + value +
               "' (a, b, x, y, back, start, leftshoulder, dpleft, ...); using " + fallback);
      } else if (button == SDL_CONTROLLER_BUTTON_GUIDE) {
        report(name + ": guide is kept for the options and cannot be bound; using " + fallback);
      } else {
        out.pad_buttons[key] = button;
        pad_line[key] = number;
      }
    } else {
      // Every name not matched above ends up here, with or without a "key_" prefix, so this is
      // also where a misspelt "volume" is reported.
      int key = 0;
      while (key < game_key_count && name != kGameKeys[key].setting) ++key;
      if (key == game_key_count) {
        report("unknown setting '" + name + "'");
        continue;
      }
      const SDL_Scancode s = SDL_GetScancodeFromName(value.c_str());
      if (s == SDL_SCANCODE_UNKNOWN) {
        report(name + ": unknown key '" + value +
               "' (an SDL key name such as Z, Left, Space); using " + kGameKeys[key].default_key);
      } else if (const char* use = reserved_use(s)) {
        report(name + ": " + value + " is kept for " + use + " and cannot be bound; using " +
               kGameKeys[key].default_key);
      } else {
        out.keys[key] = s;
        key_line[key] = number;
      }
    }
  }
  // One key for two controls works (it drives both), but is most likely a
  // slip when swapping keys: say so.
  for (int a = 0; a < game_key_count; ++a) {
    // Starting at a + 1 looks at each pair once. Three controls on one key make three pairs and so
    // three messages.
    for (int b = a + 1; b < game_key_count; ++b) {
      if (out.keys[a] != out.keys[b]) continue;
      const int at = std::max(key_line[a], key_line[b]);
      problems.push_back(file + ":" + std::to_string(at) + ": " +
                         SDL_GetScancodeName(static_cast<SDL_Scancode>(out.keys[a])) +
                         " is bound to both " + kGameKeys[a].setting + " and " +
                         kGameKeys[b].setting);
    }
  }
  // The same for the pad's buttons.
  for (int a = 0; a < game_key_count; ++a) {
    for (int b = a + 1; b < game_key_count; ++b) {
      // Neither side can be "none" here: each entry is a default or a button that passed the
      // checks above.
      if (out.pad_buttons[a] != out.pad_buttons[b]) continue;
      const int at = std::max(pad_line[a], pad_line[b]);
      problems.push_back(file + ":" + std::to_string(at) + ": the pad's " +
                         pad_button_name(out.pad_buttons[a]) + " is bound to both " +
                         kPadButtons[a].setting + " and " + kPadButtons[b].setting);
    }
  }
  // A volume key that a control also has stays with the control: the volume
  // then has the keypad's key only.
  for (int v = 0; v < 2; ++v) {
    // A reference, so that clearing it below changes the field in `out`.
    int& volume_key = v == 0 ? out.volume_up_key : out.volume_down_key;
    const char* setting = v == 0 ? "key_volume_up" : "key_volume_down";
    for (int k = 0; k < game_key_count; ++k) {
      // "key_fire = =" is enough to get here, since "=" is the default for volume up; the message
      // then carries the line of key_fire.
      if (out.keys[k] != volume_key) continue;
      const int at = std::max(key_line[k], volume_line[v]);
      problems.push_back(file + ":" + std::to_string(at) + ": " +
                         SDL_GetScancodeName(static_cast<SDL_Scancode>(volume_key)) +
                         " is bound to both " + kGameKeys[k].setting + " and " + setting + "; " +
                         setting + " keeps only the keypad's key");
      // Cleared after the message, which still needs the key's name. The break then stops the
      // search, so each volume key gives at most one message.
      volume_key = SDL_SCANCODE_UNKNOWN;
      break;
    }
  }
  // Both may have been cleared just above, and two keys of "none" are no clash, hence the first
  // test.
  if (out.volume_up_key != SDL_SCANCODE_UNKNOWN && out.volume_up_key == out.volume_down_key) {
    problems.push_back(file + ":" + std::to_string(std::max(volume_line[0], volume_line[1])) +
                       ": key_volume_up and key_volume_down are the same key; using = and -");
    out.volume_up_key = SDL_GetScancodeFromName(kVolumeUpDefault);
    out.volume_down_key = SDL_GetScancodeFromName(kVolumeDownDefault);
  }
  return out;
}

// The lines for keys and buttons are built from the tables the parser uses. The other values are
// typed into the text and must be kept equal to the initialisers in Settings.
std::string default_settings_text() {
  std::string text =
      "# Tidemarrow settings: one 'setting = value' a line; '#' starts a comment.\n"
      "# Written with the game's own defaults. The command-line options --scale,\n"
      "# --fullscreen, --volume and --mute override this file for one run.\n"
      "\n"
      "# Window size: N times 640 x 480 (1-16); 0 picks 2 when it fits the desktop, else 1.\n"
      "# A size larger than the desktop is reduced to the largest that fits.\n"
      "scale = 0\n"
      "# How the picture fills the window or the screen: fit (as large as the 4:3\n"
      "# picture allows, kept sharp) or integer (whole multiples only, black bars).\n"
      "scaling = fit\n"
      "# Start in fullscreen (yes/no). Alt+Enter or F11 toggles it while playing.\n"
      "fullscreen = no\n"
      "# Master volume, 0-100. The volume keys below and the keypad's + and - change it.\n"
      "volume = 100\n"
      "# Start with the sound off (yes/no). M toggles it while playing.\n"
      "mute = no\n"
      "# Pause while the window does not have the focus (yes/no). P pauses and resumes.\n"
      "pause_on_focus_loss = yes\n"
      "\n"
      "# The game's keys, by SDL key name (the key's place on a US keyboard):\n"
      "# letters and digits, Left, Right, Up, Down, Space, Return, Tab, Escape,\n"
      "# Left Shift, Right Ctrl, Keypad 8, F3 ... F1, F2, M, P, Keypad +, Keypad -,\n"
      "# F11 and F12 belong to the window (controls, options, mute, pause, volume,\n"
      "# fullscreen, screenshot) and cannot be bound. The options screen (F2)\n"
      "# changes these settings from inside the game and keeps this file's comments.\n"
      "# Mappings for unusual gamepads go in gamecontrollerdb.txt beside this file.\n";
  for (const GameKeyInfo& key : kGameKeys) {
    std::string line = std::string(key.setting) + " = " + key.default_key;
    // Pads to column 26 so the comments line up, with at least one space before the '#': "key_fire
    // = Up" grows from 13 to 26 characters.
    line.resize(std::max<size_t>(line.size() + 1, 26), ' ');
    text += line + "# " + key.what + "\n";
  }
  // The volume keys are not among the game's controls and so are missing from kGameKeys; they get
  // their lines here.
  for (const auto& [setting, key, what] :
       {std::tuple{"key_volume_up", kVolumeUpDefault, "volume up"},
        std::tuple{"key_volume_down", kVolumeDownDefault, "volume down"}}) {
    std::string line = std::string(setting) + " = " + key;
    line.resize(std::max<size_t>(line.size() + 1, 26), ' ');
    text += line + "# " + what + "\n";
  }
  text +=
      "\n"
      "# The gamepad's buttons, by SDL name: a, b, x, y, back, start, leftstick,\n"
      "# rightstick, leftshoulder, rightshoulder, dpup, dpdown, dpleft, dpright\n"
      "# (guide belongs to the options). The left stick always sails.\n";
  // The action's text is taken from kGameKeys at the same index, which works because both tables
  // follow GameKey.
  for (int k = 0; k < game_key_count; ++k) {
    std::string line =
        std::string(kPadButtons[k].setting) + " = " + pad_button_name(kPadButtons[k].button);
    // Here the minimum of one space matters: "pad_aim_right = rightshoulder" has 29 characters,
    // already past the column, and becomes 30.
    line.resize(std::max<size_t>(line.size() + 1, 26), ' ');
    text += line + "# " + kGameKeys[k].what + "\n";
  }
  return text;
}

// A script or replay counts as asked for when its file name is not empty; any one of the four
// conditions is enough to leave the settings file alone.
bool settings_file_applies(const Options& options) {
  return !options.headless && options.script_file.empty() && options.replay_file.empty() &&
         !options.no_config;
}

bool write_default_settings(const std::string& path) {
  const std::filesystem::path file(path);
  // Replaced whole like every file the game writes: never through a link
  // planted in the folder, never left half written.
  std::string error;
  // The folder has to exist before the file can be put in it. If make_folder fails, replace_file
  // is not called and `error` stays empty, which is why the message adds its ": " only when there
  // is a text.
  if (!make_folder(file.parent_path().string()) ||
      !replace_file(path, default_settings_text(), error)) {
    std::fprintf(stderr, "tidemarrow: cannot write the default settings to %s%s%s\n",
                 escaped(path).c_str(), error.empty() ? "" : ": ", error.c_str());
    return false;
  }
  return true;
}

// Each way of failing to read returns a complete set of defaults, so a caller always gets usable
// settings and learns of the trouble only on stderr.
Settings load_settings(const std::string& path, bool write_if_missing) {
  std::string text;
  const ReadStatus read = read_file(path, kMaxFileBytes, text);
  if (read == ReadStatus::not_regular) {
    std::fprintf(stderr, "tidemarrow: %s: not a settings file; using the defaults\n",
                 escaped(path).c_str());
    return Settings();
  }
  if (read == ReadStatus::too_large) {
    std::fprintf(stderr, "tidemarrow: %s: too large for a settings file; using the defaults\n",
                 escaped(path).c_str());
    return Settings();
  }
  // Has to come before the general failure test, which would report the missing file instead. The
  // result is not looked at: write_default_settings prints its own line, and the run goes on with
  // the defaults either way.
  if (read == ReadStatus::missing && write_if_missing) {
    write_default_settings(path);
    return Settings();
  }
  // A missing file also arrives here when `write_if_missing` is false, so it is reported as one
  // that cannot be read.
  if (read != ReadStatus::ok) {
    std::fprintf(stderr, "tidemarrow: %s: cannot read the settings (%s); using the defaults\n",
                 escaped(path).c_str(), describe(read));
    return Settings();
  }
  std::vector<std::string> problems;
  Settings settings = parse_settings(path, text, problems);
  // The file's own text is shown with its control characters escaped.
  for (const std::string& problem : problems)
    std::fprintf(stderr, "tidemarrow: %s\n", escaped(problem).c_str());
  return settings;
}

// The set_ flags must already be filled from the command line. The keys, the buttons and
// pause_on_focus_loss have no field in Options and have to be taken from the Settings.
void apply_settings(const Settings& settings, Options& options) {
  if (!options.set_scale) options.scale = settings.scale;
  if (!options.set_scaling) options.scaling = settings.scaling;
  if (!options.set_fullscreen) options.fullscreen = settings.fullscreen;
  if (!options.set_volume) options.volume = settings.volume;
  if (!options.set_mute) options.mute = settings.mute;
}

bool reserved_key(int scancode) {
  return reserved_use(scancode) != nullptr;
}

// The order of the steps carries the rules: every key first gets its own code, then the keys
// involved in bindings are emptied, then the controls' codes are added, and the volume keys are
// emptied last. With sail left moved from Z to A, both keys are emptied and A alone receives 0x2C.
std::vector<std::vector<uint8_t>> build_key_map(const Settings& settings) {
  // One list for each SDL scancode; an empty list means the key gives the game nothing.
  std::vector<std::vector<uint8_t>> map(kPhysicalKeyCount);
  for (int s = 0; s < kPhysicalKeyCount; ++s) {
    if (reserved_key(s)) continue;
    // A code of 0 means the game has none for this key, so it is not entered.
    if (const uint8_t code = scan_code_of(s)) map[static_cast<size_t>(s)].push_back(code);
  }
  // Leaves out 0, the value for "no key", and keeps the index inside `map`.
  auto valid = [](int s) { return s > 0 && s < kPhysicalKeyCount && !reserved_key(s); };
  // A control's default key moved elsewhere no longer gives its scan code,
  // and a bound key gives its control's scan code instead of its own.
  for (int k = 0; k < game_key_count; ++k) {
    // All the emptying is done before any code is added. In a single loop a swap of fire and drop
    // would fail: fire (4) would put 0xC8 on Down, and drop (5) would then empty Down as its own
    // default.
    const int d = default_scancode(k);
    if (valid(d)) map[static_cast<size_t>(d)].clear();
    if (valid(settings.keys[k])) map[static_cast<size_t>(settings.keys[k])].clear();
  }
  for (int k = 0; k < game_key_count; ++k) {
    if (!valid(settings.keys[k])) continue;
    auto& codes = map[static_cast<size_t>(settings.keys[k])];
    const uint8_t code = kGameKeys[k].scan_code;
    // A key bound to two controls collects both codes; the search keeps the same code from going
    // in twice.
    if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
  }
  // The volume keys belong to the window (a control bound to the same key
  // was refused when the file was read).
  for (const int volume_key : {settings.volume_up_key, settings.volume_down_key}) {
    // Comes last so that nothing above can put a code back on these keys; a volume key of none
    // fails valid() and is passed over.
    if (valid(volume_key)) map[static_cast<size_t>(volume_key)].clear();
  }
  return map;
}

}  // namespace platform
