// The settings file: its grammar (bad lines, unknown settings and keys,
// reserved keys), the defaults file written on first run, which runs read it,
// how the command line overrides it, and how bindings reach the snapshot.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/settings/config.h"
#include "platform/settings/options.h"
#include "platform/settings/window_keys.h"
#include "platform_util.h"

namespace {

using platform::Settings;
using port_test::TempDir;

// SDL ignores case in key names and returns 0 for a name it doesn't know, so a misspelt name in an
// expectation turns into "no key" rather than an error.
int key(const char* name) {
  return SDL_GetScancodeFromName(name);
}

// Compares field by field so that a failure names the setting. A field added to Settings must be
// added here too, or a difference in it passes unnoticed.
void expect_same(const Settings& got, const Settings& want) {
  EXPECT_EQ(got.scale, want.scale);
  EXPECT_EQ(got.fullscreen, want.fullscreen);
  EXPECT_EQ(got.volume, want.volume);
  EXPECT_EQ(got.mute, want.mute);
  EXPECT_EQ(got.pause_on_focus_loss, want.pause_on_focus_loss);
  EXPECT_EQ(got.scaling, want.scaling);
  EXPECT_EQ(got.volume_up_key, want.volume_up_key);
  EXPECT_EQ(got.volume_down_key, want.volume_down_key);
  for (int k = 0; k < platform::game_key_count; ++k) {
    EXPECT_EQ(got.keys[k], want.keys[k]) << platform::game_key_info(k).setting;
    EXPECT_EQ(got.pad_buttons[k], want.pad_buttons[k]) << platform::pad_setting(k);
  }
}

// A settings text, the result expected from it and the complaints it must raise.
struct ParseCase {
  const char* name;
  std::string text;
  // Left null when the result should be the plain defaults, as when each line is bad or the file
  // is empty.
  std::function<void(Settings&)> change;  // from the defaults
  // Pieces of the messages, not whole ones; their number must match exactly, so an extra complaint
  // fails the case as well.
  std::vector<const char*> problems;      // each expected in its message, in order
};

class SettingsGrammar : public ::testing::TestWithParam<ParseCase> {};

TEST_P(SettingsGrammar, ReadsGoodLinesAndReportsBadOnesWithTheirDefault) {
  const ParseCase& c = GetParam();
  std::vector<std::string> problems;
  // The text is passed in directly; "my.conf" is only the name the messages start with.
  const Settings got = platform::parse_settings("my.conf", c.text, problems);
  Settings want;
  // Calling an empty std::function throws, so the null cases have to be skipped.
  if (c.change) c.change(want);
  expect_same(got, want);
  // Stops the test on a mismatch, because the loop below uses the same index for both lists.
  ASSERT_EQ(problems.size(), c.problems.size()) << ::testing::PrintToString(problems);
  for (size_t i = 0; i < problems.size(); ++i) {
    EXPECT_NE(problems[i].find(c.problems[i]), std::string::npos) << problems[i];
  }
}

// Some rows hold more than they show. The NUL row gives its length, 41, because a string built
// from the bare literal would end at the first NUL. In numbers_out_of_range the third line raises
// two messages, one for setting volume again and one for the value -5. With V for both volume
// keys, neither keeps it: the null change means both go back to their defaults.
INSTANTIATE_TEST_SUITE_P(
    Lines, SettingsGrammar,
    ::testing::Values(
        ParseCase{"empty_file", "", nullptr, {}},
        ParseCase{"comments_blanks_spaces_and_crlf",
                  "# mine\n\n   scale=3   # big\n\tvolume =  40\r\n",
                  [](Settings& s) {
                    // The trailing "# big", the tab and the carriage return before the newline all
                    // have to be dropped to leave plain 3 and 40.
                    s.scale = 3;
                    s.volume = 40;
                  },
                  {}},
        ParseCase{"booleans_in_any_spelling",
                  "fullscreen = YES\nmute = on\npause_on_focus_loss = false\n",
                  [](Settings& s) {
                    s.fullscreen = true;
                    s.mute = true;
                    s.pause_on_focus_loss = false;
                  },
                  {}},
        ParseCase{"a_setting_given_again_is_said_once_and_the_last_wins",
                  "scale = 2\nscale = 4\nvolume = 5\nscale = 3\n",
                  [](Settings& s) {
                    s.scale = 3;
                    s.volume = 5;
                  },
                  {"my.conf:2: scale is set again (first on line 1); the last one applies"}},
        ParseCase{"a_byte_order_mark_is_skipped",
                  "\xEF\xBB\xBFscale = 2\n",
                  [](Settings& s) { s.scale = 2; },
                  {}},
        ParseCase{"lines_ended_by_cr_alone",
                  "scale = 2\rvolume = 30\r\rmute = yes",
                  [](Settings& s) {
                    // The doubled carriage return counts as a blank line, and the last setting is
                    // read although no line end follows it.
                    s.scale = 2;
                    s.volume = 30;
                    s.mute = true;
                  },
                  {}},
        ParseCase{"a_nul_byte_refuses_the_line_whatever_the_setting",
                  std::string("key_fire = Up\0junk\nvolume = 3\0\nscale = 2\n", 41),
                  [](Settings& s) { s.scale = 2; },
                  {"my.conf:1: a NUL byte", "my.conf:2: a NUL byte"}},
        ParseCase{"numbers_out_of_range",
                  "scale = 17\nvolume = 101\nvolume = -5\n",
                  nullptr,
                  {"my.conf:1: scale must be 0-16", "my.conf:2: volume must be 0-100",
                   "my.conf:3: volume is set again", "my.conf:3: volume must be 0-100"}},
        ParseCase{"not_a_number_or_boolean",
                  "volume = loud\nmute = maybe\nscale = 2\n",
                  [](Settings& s) { s.scale = 2; },
                  {"my.conf:1: volume", "my.conf:2: mute must be yes or no"}},
        ParseCase{"not_a_setting_line",
                  "scale 2\n= 3\nvolume =\n",
                  nullptr,
                  {"my.conf:1: expected 'setting = value'", "my.conf:2: expected 'setting = value'",
                   "my.conf:3: volume has no value"}},
        ParseCase{"unknown_setting_skipped",
                  "speed = 9\nscale = 2\n",
                  [](Settings& s) { s.scale = 2; },
                  {"my.conf:1: unknown setting 'speed'"}},
        ParseCase{"keys_by_sdl_name_any_case",
                  "key_fire = space\nkey_continue = Return\nkey_drop = Left Shift\n",
                  [](Settings& s) {
                    // The file says "space" in lower case and must still give the same key as
                    // SDL's own spelling.
                    s.keys[platform::key_fire] = key("Space");
                    s.keys[platform::key_continue] = key("Return");
                    s.keys[platform::key_drop] = key("Left Shift");
                  },
                  {}},
        ParseCase{"rebound_escape",
                  "key_quit = Q\n",
                  [](Settings& s) { s.keys[platform::key_quit] = key("Q"); },
                  {}},
        ParseCase{"unknown_key_name",
                  "\nkey_fire = Banana\n",
                  nullptr,
                  {"my.conf:2: key_fire: unknown key 'Banana'"}},
        ParseCase{
            "reserved_keys_cannot_be_bound",
            "key_fire = F12\nkey_drop = p\nkey_quit = M\nkey_continue = F11\n",
            nullptr,
            {"my.conf:1: key_fire: F12 is kept for screenshots",
             "my.conf:2: key_drop: p is kept for pause", "my.conf:3: key_quit: M is kept for mute",
             "my.conf:4: key_continue: F11 is kept for fullscreen"}},
        ParseCase{"scaling_and_volume_keys",
                  "scaling = integer\nkey_volume_up = PageUp\nkey_volume_down = PageDown\n",
                  [](Settings& s) {
                    s.scaling = platform::Scaling::integer;
                    s.volume_up_key = key("PageUp");
                    s.volume_down_key = key("PageDown");
                  },
                  {}},
        ParseCase{"bad_scaling_and_volume_keys",
                  "scaling = smooth\nkey_volume_up = Banana\nkey_volume_down = Keypad +\n"
                  "key_left_sail = F1\n",
                  nullptr,
                  {"my.conf:1: scaling must be fit or integer",
                   "my.conf:2: key_volume_up: unknown key 'Banana'",
                   "my.conf:3: key_volume_down: Keypad + is kept for the volume",
                   "my.conf:4: key_left_sail: F1 is kept for the controls"}},
        ParseCase{"a_control_keeps_a_key_the_volume_also_wants",
                  "key_fire = -\n",
                  [](Settings& s) {
                    // The minus key is the default for volume down. When a control asks for it the
                    // control wins, and the clash is still reported.
                    s.keys[platform::key_fire] = key("-");
                    // 0 is SDL's unknown scancode: volume down is left without a key instead of
                    // falling back to another one.
                    s.volume_down_key = 0;
                  },
                  {"my.conf:1: - is bound to both key_fire and key_volume_down"}},
        ParseCase{"one_key_for_both_volume_keys",
                  "key_volume_up = V\nkey_volume_down = V\n",
                  nullptr,
                  {"my.conf:2: key_volume_up and key_volume_down are the same key"}},
        ParseCase{"pad_buttons_by_sdl_name",
                  "pad_fire = y\npad_quit = leftstick\n",
                  [](Settings& s) {
                    // Pad names are SDL's own button names, so "y" and "leftstick" map straight to
                    // its constants.
                    s.pad_buttons[platform::key_fire] = SDL_CONTROLLER_BUTTON_Y;
                    s.pad_buttons[platform::key_quit] = SDL_CONTROLLER_BUTTON_LEFTSTICK;
                  },
                  {}},
        ParseCase{"bad_pad_buttons",
                  "pad_fire = trigger\npad_drop = guide\npad_jump = a\n",
                  nullptr,
                  {"my.conf:1: pad_fire: unknown button 'trigger'",
                   "my.conf:2: pad_drop: guide is kept for the options",
                   "my.conf:3: unknown setting 'pad_jump'"}},
        ParseCase{"one_pad_button_for_two_controls_works_but_is_reported",
                  "pad_drop = a\n",
                  [](Settings& s) { s.pad_buttons[platform::key_drop] = SDL_CONTROLLER_BUTTON_A; },
                  {"my.conf:1: the pad's a is bound to both pad_fire and pad_drop"}},
        ParseCase{"one_key_for_two_controls_works_but_is_reported",
                  "volume = 3\nkey_fire = Z\n",
                  [](Settings& s) {
                    s.volume = 3;
                    s.keys[platform::key_fire] = key("Z");
                  },
                  {"my.conf:2: Z is bound to both key_left_sail and key_fire"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Pins the defaults as literal values, then checks that the generated defaults file describes the
// same settings.
TEST(SettingsDefaults, AreTheGamesKeysAndReadBackWithoutProblems) {
  const Settings defaults;
  // Entry k of both arrays belongs to control k. The loop runs to game_key_count, so a new control
  // needs an entry in each, at its own index.
  const char* names[] = {"Z", "X", "Left", "Right", "Up", "Down", "Space", "Escape"};
  const uint8_t codes[] = {0x2C, 0x2D, 0xCB, 0xCD, 0xC8, 0xD0, 0x39, 0x01};
  for (int k = 0; k < platform::game_key_count; ++k) {
    EXPECT_EQ(defaults.keys[k], key(names[k])) << platform::game_key_info(k).setting;
    EXPECT_EQ(platform::game_key_info(k).scan_code, codes[k]);
  }
  EXPECT_EQ(defaults.scale, 0);
  EXPECT_FALSE(defaults.fullscreen);
  EXPECT_EQ(defaults.volume, 100);
  EXPECT_FALSE(defaults.mute);
  EXPECT_TRUE(defaults.pause_on_focus_loss);
  EXPECT_EQ(defaults.scaling, platform::Scaling::fit);
  EXPECT_EQ(defaults.volume_up_key, key("="));
  EXPECT_EQ(defaults.volume_down_key, key("-"));

  const std::string text = platform::default_settings_text();
  std::vector<std::string> problems;
  // A round trip: the written text must parse back to the defaults without a complaint, so a
  // change to the writer or the parser alone is caught here.
  expect_same(platform::parse_settings("defaults", text, problems), defaults);
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
  // Every setting is written out, so a player finds each one in the file.
  for (const char* setting : {"scale =", "scaling =", "fullscreen =", "volume =", "mute =",
                              "pause_on_focus_loss =", "key_volume_up =", "key_volume_down ="}) {
    EXPECT_NE(text.find(setting), std::string::npos) << setting;
  }
  // The " = " is part of the search so that a longer setting name starting the same way cannot
  // satisfy it.
  for (int k = 0; k < platform::game_key_count; ++k) {
    EXPECT_NE(text.find(std::string(platform::pad_setting(k)) + " = "), std::string::npos) << k;
  }
  for (int k = 0; k < platform::game_key_count; ++k) {
    // The whole line is looked for, such as "key_left_sail = Z", which ties the default's printed
    // name to its setting.
    const std::string line = std::string(platform::game_key_info(k).setting) + " = " +
                             platform::game_key_info(k).default_key;
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
}

// The defaults file says in words which keys belong to the window; they are
// the ones its table keeps from the game, no more and no fewer.
TEST(SettingsDefaults, NameTheKeysTheWindowKeeps) {
  const std::string text = platform::default_settings_text();
  // The list is cut out between these two phrases, so rewording that sentence in the defaults file
  // means changing them here.
  const std::string from = "F3 ... ", to = " belong to the window";
  const size_t begin = text.find(from), end = text.find(to);
  ASSERT_NE(begin, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  // The length passed to substr is unsigned, so phrases in the wrong order would wrap it to a huge
  // number.
  ASSERT_LT(begin, end);
  // "F1, F2, ... Keypad -,\n# F11 and F12"
  std::string list = text.substr(begin + from.size(), end - begin - from.size());
  // Turns the line break and the "and" into plain commas: "Keypad -,\n# F11 and F12" becomes
  // "Keypad -, F11, F12".
  for (const std::string joint : {",\n# ", " and "}) {
    // The search can restart from the front each time, because the ", " put in contains neither
    // joint and the loop must therefore run out.
    size_t at = 0;
    while ((at = list.find(joint)) != std::string::npos) list.replace(at, joint.size(), ", ");
  }
  std::set<std::string> named;
  for (size_t at = 0;;) {
    const size_t comma = list.find(", ", at);
    // For the last name comma is npos, which makes the length larger than what is left, so substr
    // takes the rest. The exit test comes after the insert to keep that name.
    named.insert(list.substr(at, comma - at));
    if (comma == std::string::npos) break;
    at = comma + 2;
  }
  std::set<std::string> kept;
  for (auto k = platform::window_keys_begin(); k != platform::window_keys_end(); ++k) {
    // Entries that need Alt are left out, so only keys the window takes on their own are compared
    // with the text.
    if (k->with_alt) continue;
    kept.insert(SDL_GetScancodeName(static_cast<SDL_Scancode>(k->scancode)));
  }
  // Comparing sets ignores order and repeats but fails on a name missing from either side.
  EXPECT_EQ(named, kept);
}

TEST(SettingsFile, FirstRunWritesTheDefaultsWithItsFolder) {
  TempDir home;
  const auto file = home / "config/tidemarrow/tidemarrow.conf";
  ::testing::internal::CaptureStderr();
  // With true a missing file is not an error: it is created along with its parent folders, and
  // nothing is printed.
  const Settings got = platform::load_settings(file.string(), true);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  expect_same(got, Settings());
  EXPECT_EQ(port_test::read_file(file), platform::default_settings_text());
}

TEST(SettingsFile, MissingOtherFileIsReportedNotWritten) {
  TempDir home;
  const auto file = home / "elsewhere.conf";
  ::testing::internal::CaptureStderr();
  // With false the same situation still returns the defaults, but it is reported and the path is
  // left untouched.
  expect_same(platform::load_settings(file.string(), false), Settings());
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find(file.string() + ": cannot read the settings"), std::string::npos) << errors;
  EXPECT_FALSE(port_test::fs::exists(file));
}

TEST(SettingsFile, BadLinesAreReportedOnceEachAndTheGoodOnesKept) {
  TempDir home;
  const auto file = home / "tidemarrow.conf";
  port_test::write_file(file, "volume = 30\nscale = huge\nkey_fire = W\nkey_drop = F12\n");
  ::testing::internal::CaptureStderr();
  const Settings got = platform::load_settings(file.string(), true);
  const std::string errors = ::testing::internal::GetCapturedStderr();
  Settings want;
  want.volume = 30;
  want.keys[platform::key_fire] = key("W");
  expect_same(got, want);
  // An exact match, which also fixes the order of the messages, that each appears once, and that a
  // refused key names the default used instead, here Down for key_drop.
  EXPECT_EQ(errors, "tidemarrow: " + file.string() +
                        ":2: scale must be 0-16, got 'huge'; using the default\n"
                        "tidemarrow: " +
                        file.string() +
                        ":4: key_drop: F12 is kept for screenshots and cannot be bound; using "
                        "Down\n");
}

TEST(SettingsFile, UnreadableOrHugeFilesGiveTheDefaults) {
  TempDir home;
  const auto folder = home / "a_folder.conf";
  port_test::fs::create_directories(folder);
  const auto huge = home / "huge.conf";
  // One byte over 1 MiB, the smallest size refused. It is all one comment, so the contents give no
  // other reason to complain.
  port_test::write_file(huge, std::string((1 << 20) + 1, '#'));
  // A named pipe is refused at once, never waited on.
  const auto pipe = home / "pipe.conf";
  // Opening a pipe for reading normally blocks until someone opens the writing end, which nobody
  // does here, so a loader that simply opened it would hang the test. The mode lets the owner read
  // it, so permissions are not what stops it.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  for (const auto& file : {folder, huge, pipe}) {
    ::testing::internal::CaptureStderr();
    // The paths exist, so passing true must not lead to the defaults being written; each one has
    // to be reported by name instead.
    expect_same(platform::load_settings(file.string(), true), Settings());
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find(file.string()), std::string::npos) << errors;
  }
  // 1 MiB is still a settings file (all comment here).
  const auto largest = home / "largest.conf";
  // Exactly the limit, one byte less than the refused file, to pin the comparison on both sides.
  port_test::write_file(largest, std::string(1 << 20, '#'));
  ::testing::internal::CaptureStderr();
  expect_same(platform::load_settings(largest.string(), true), Settings());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(SettingsFile, CommandLineOverridesTheFile) {
  Settings file;
  file.scale = 3;
  file.fullscreen = true;
  file.volume = 20;
  file.mute = true;
  file.scaling = platform::Scaling::integer;
  // No set_ flag is raised here, so each of the five values has to come from the file.
  platform::Options untouched;
  platform::apply_settings(file, untouched);
  EXPECT_EQ(untouched.scale, 3);
  EXPECT_TRUE(untouched.fullscreen);
  EXPECT_EQ(untouched.volume, 20);
  EXPECT_TRUE(untouched.mute);
  EXPECT_EQ(untouched.scaling, platform::Scaling::integer);

  platform::Options given;
  given.scale = 1;
  // The flag, not the value, marks a setting as given on the command line. Fullscreen and mute
  // have no flag raised below, so they still follow the file.
  given.set_scale = true;
  given.volume = 90;
  given.set_volume = true;
  // Fit is also the default in the settings, so without the flag it could not be told from a
  // choice never made, and the file's integer would win.
  given.scaling = platform::Scaling::fit;
  given.set_scaling = true;
  platform::apply_settings(file, given);
  EXPECT_EQ(given.scaling, platform::Scaling::fit);
  EXPECT_EQ(given.scale, 1);
  EXPECT_EQ(given.volume, 90);
  EXPECT_TRUE(given.fullscreen);
  EXPECT_TRUE(given.mute);
}

// One change to fresh options and whether the settings file is then read.
struct AppliesCase {
  const char* name;
  std::function<void(platform::Options&)> set;
  bool reads;
};

class SettingsRuns : public ::testing::TestWithParam<AppliesCase> {};

TEST_P(SettingsRuns, OnlyUnscriptedWindowRunsReadTheFile) {
  platform::Options options;
  GetParam().set(options);
  EXPECT_EQ(platform::settings_file_applies(options), GetParam().reads);
}

// Each row changes a single option, so each one is shown to decide by itself. Recording still
// reads the file, while a script or a replay does not, so bindings in the file cannot affect those
// runs.
INSTANTIATE_TEST_SUITE_P(
    Options, SettingsRuns,
    ::testing::Values(
        AppliesCase{"window", [](platform::Options&) {}, true},
        AppliesCase{"recording", [](platform::Options& o) { o.record_file = "d.demo"; }, true},
        AppliesCase{"headless", [](platform::Options& o) { o.headless = true; }, false},
        AppliesCase{"script", [](platform::Options& o) { o.script_file = "keys.txt"; }, false},
        AppliesCase{"replay", [](platform::Options& o) { o.replay_file = "d.demo"; }, false},
        AppliesCase{"no_config", [](platform::Options& o) { o.no_config = true; }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A settings text, one key pressed under it, and the scan codes the game then receives.
struct KeyMapCase {
  const char* name;
  const char* conf;      // settings text
  const char* physical;  // the key pressed
  // Empty when the game must get nothing. A key shared by controls lists a code for each, in the
  // order of the controls: Z on key_left_sail and key_fire gives 0x2C, then 0xC8.
  std::vector<uint8_t> codes;
};

class KeyMap : public ::testing::TestWithParam<KeyMapCase> {};

TEST_P(KeyMap, PhysicalKeyGivesTheBoundScanCodes) {
  const KeyMapCase& c = GetParam();
  std::vector<std::string> problems;
  // The problems are collected but not checked, since some rows, such as key_fire = Z, raise one
  // on purpose and still produce a map.
  const auto map = platform::build_key_map(platform::parse_settings("k", c.conf, problems));
  // The map has one entry per physical key, indexed by SDL scancode; the size is asserted first
  // because the next line indexes it unchecked.
  ASSERT_EQ(map.size(), static_cast<size_t>(platform::kPhysicalKeyCount));
  EXPECT_EQ(map[static_cast<size_t>(key(c.physical))], c.codes);
}

// A code belongs to the control, not to the key. With key_fire = W, W sends 0xC8 and Up sends
// nothing, or two keys would fire. After a swap Z sends 0x2D, the code X had. Volume keys differ:
// they carry no control, so once volume up moves to V, "=" goes back to its ordinary 0x0D while V
// is withheld from the game. Keys the window keeps give an empty list.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyMap,
    ::testing::Values(
        KeyMapCase{"default_sail", "", "Z", {0x2C}},
        KeyMapCase{"default_other_key", "", "A", {0x1E}},
        KeyMapCase{"keypad_key", "", "Keypad 8", {0x48}},
        KeyMapCase{"mute_is_reserved", "", "M", {}}, KeyMapCase{"pause_is_reserved", "", "P", {}},
        KeyMapCase{"screenshot_is_reserved", "", "F12", {}},
        KeyMapCase{"help_is_reserved", "", "F1", {}},
        KeyMapCase{"keypad_volume_is_reserved", "", "Keypad +", {}},
        KeyMapCase{"volume_key_is_the_windows", "", "=", {}},
        KeyMapCase{"rebound_volume_key_is_the_windows", "key_volume_up = V", "V", {}},
        KeyMapCase{"volume_moved_away_gives_its_own_code", "key_volume_up = V", "=", {0x0D}},
        KeyMapCase{"control_keeps_a_volume_key", "key_fire = -", "-", {0xC8}},
        KeyMapCase{"bound_key_gives_the_control", "key_fire = W", "W", {0xC8}},
        KeyMapCase{"moved_default_gives_nothing", "key_fire = W", "Up", {}},
        KeyMapCase{"swap_left", "key_left_sail = X\nkey_right_sail = Z", "Z", {0x2D}},
        KeyMapCase{"swap_right", "key_left_sail = X\nkey_right_sail = Z", "X", {0x2C}},
        KeyMapCase{"rebound_escape", "key_quit = Q", "Q", {0x01}},
        KeyMapCase{"escape_moved_away", "key_quit = Q", "Escape", {}},
        KeyMapCase{"one_key_two_controls", "key_fire = Z", "Z", {0x2C, 0xC8}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
