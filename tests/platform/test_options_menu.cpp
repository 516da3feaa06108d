// The options screen's model: moving through its sections, changing values,
// binding keys (refused, swapped, never doubled), the defaults, what the
// command line set; and saving the settings into a file the player wrote.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/settings/config.h"
#include "platform/settings/options_menu.h"
#include "platform/settings/settings_writer.h"
#include "platform_util.h"

namespace {

using platform::MenuInput;
using platform::OptionsMenu;
using platform::Settings;
namespace change = platform::menu_change;

int key(const char* name) {
  return SDL_GetScancodeFromName(name);
}

// The menu opened on the defaults, moved to row `row` of `section` (counted
// from the top: Controls 0, Sound 1, Picture 2).
OptionsMenu menu_at(int section, int row, const Settings& settings = Settings(),
                    bool in_browser = false) {
  OptionsMenu menu;
  menu.open(settings, {}, in_browser);
  for (int i = 0; i < section; ++i) menu.input(MenuInput::down);
  menu.input(MenuInput::accept);
  for (int i = 0; i < row; ++i) menu.input(MenuInput::down);
  return menu;
}

std::vector<std::string> labels(const OptionsMenu& menu) {
  std::vector<std::string> out;
  for (const platform::MenuRow& row : menu.rows()) out.push_back(row.label);
  return out;
}

TEST(OptionsMenu, SectionsHoldTheirRowsAndBackLeadsOut) {
  OptionsMenu menu;
  menu.open(Settings(), {}, false);
  EXPECT_EQ(labels(menu), (std::vector<std::string>{"Controls", "Sound", "Picture", "Close"}));
  menu.input(MenuInput::accept);
  EXPECT_EQ(menu.section(), OptionsMenu::Section::controls);
  const std::vector<std::string> controls = labels(menu);
  ASSERT_EQ(controls.size(), 12u);
  EXPECT_EQ(controls[0], "Sail left");
  EXPECT_EQ(controls[4], "Fire a shell");
  EXPECT_EQ(controls[8], "Volume up");
  EXPECT_EQ(controls[10], "Defaults");
  // Up from the first row wraps to Back; Back leads to the top, on Controls.
  menu.input(MenuInput::up);
  EXPECT_EQ(menu.selected(), 11);
  menu.input(MenuInput::accept);
  EXPECT_EQ(menu.section(), OptionsMenu::Section::top);
  EXPECT_EQ(menu.selected(), 0);
  // Escape goes back a level, and from the top closes the menu.
  menu.input(MenuInput::down);
  menu.input(MenuInput::accept);
  EXPECT_EQ(menu.section(), OptionsMenu::Section::sound);
  EXPECT_EQ(menu.input(MenuInput::back), change::none);
  EXPECT_EQ(menu.selected(), 1) << "back on Sound";
  EXPECT_EQ(menu.input(MenuInput::back), change::closed);
  EXPECT_FALSE(menu.is_open());
  // In the browser the page keeps the picture.
  OptionsMenu page;
  page.open(Settings(), {}, true);
  EXPECT_EQ(labels(page), (std::vector<std::string>{"Controls", "Sound", "Close"}));
  EXPECT_EQ(labels(menu_at(2, 0)),
            (std::vector<std::string>{"Fullscreen", "Scaling", "Window size", "Back"}));
}

TEST(OptionsMenu, ValuesStepWithinTheirRanges) {
  struct Step {
    int section, row;
    MenuInput input;
    int from_volume;  // the settings' volume before
    unsigned change;
    const char* value;  // the row's value after
  };
  const Step steps[] = {
      {1, 0, MenuInput::left, 100, change::volume, "90"},
      {1, 0, MenuInput::right, 100, change::none, "100"},
      {1, 0, MenuInput::accept, 100, change::volume, "0"},
      {1, 0, MenuInput::accept, 40, change::volume, "50"},
      {1, 0, MenuInput::right, 45, change::volume, "50"},
      {1, 0, MenuInput::left, 45, change::volume, "40"},
      {1, 0, MenuInput::left, 0, change::none, "0"},
      {1, 1, MenuInput::accept, 100, change::mute, "off"},
      {1, 1, MenuInput::left, 100, change::mute, "off"},
      {2, 0, MenuInput::accept, 100, change::fullscreen, "on"},
      {2, 1, MenuInput::right, 100, change::scaling, "integer"},
      {2, 2, MenuInput::accept, 100, change::scale, "1x"},
      {2, 2, MenuInput::left, 100, change::none, "auto"},
  };
  for (const Step& step : steps) {
    Settings settings;
    settings.volume = step.from_volume;
    OptionsMenu menu = menu_at(step.section, step.row, settings);
    EXPECT_EQ(menu.input(step.input), step.change) << step.section << "/" << step.row;
    EXPECT_EQ(menu.rows()[static_cast<size_t>(step.row)].value, step.value)
        << step.section << "/" << step.row << " from volume " << step.from_volume;
  }
  // The window size steps through auto and 1x-4x when chosen.
  OptionsMenu menu = menu_at(2, 2);
  std::vector<std::string> seen;
  for (int i = 0; i < 5; ++i) {
    menu.input(MenuInput::accept);
    seen.push_back(menu.rows()[2].value);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"1x", "2x", "3x", "4x", "auto"}));
}

TEST(OptionsMenu, BindingAKeyRefusesTheWindowsSwapsTakenOnesAndNeverDoubles) {
  struct Case {
    const char* name;
    int row;                 // in Controls
    const char* pressed;     // SDL key name
    unsigned change;         // what the press changed
    int row_with_new;        // the row showing the pressed key after (-1: none)
    const char* old_row_to;  // what the row that had it shows now (nullptr: nothing swapped)
    int other_row;
  };
  const Case cases[] = {
      {"a free key", 4, "F", change::keys, 4, nullptr, -1},
      {"another control's key swaps", 4, "Z", change::keys, 4, "Up", 0},
      {"a volume key swaps", 4, "-", change::keys, 4, "Up", 9},
      {"the volume key takes a control's", 8, "Space", change::keys, 8, "=", 6},
      {"its own key", 4, "Up", change::none, 4, nullptr, -1},
      {"a window key is refused", 4, "P", change::none, -1, nullptr, -1},
      {"F1 is refused", 0, "F1", change::none, -1, nullptr, -1},
  };
  for (const Case& c : cases) {
    OptionsMenu menu = menu_at(0, c.row);
    const std::string before = menu.rows()[static_cast<size_t>(c.row)].value;
    menu.input(MenuInput::accept);
    ASSERT_TRUE(menu.waiting_for_key()) << c.name;
    EXPECT_EQ(menu.key(key(c.pressed)), c.change) << c.name;
    const std::vector<platform::MenuRow> rows = menu.rows();
    if (c.row_with_new >= 0) {
      EXPECT_FALSE(menu.waiting_for_key()) << c.name;
      EXPECT_EQ(rows[static_cast<size_t>(c.row_with_new)].value, c.pressed) << c.name;
    } else {
      EXPECT_TRUE(menu.waiting_for_key()) << c.name << ": a refused key waits for another";
      EXPECT_EQ(rows[static_cast<size_t>(c.row)].value, before) << c.name;
      EXPECT_NE(menu.note().find("kept for"), std::string::npos) << c.name << ": " << menu.note();
    }
    if (c.old_row_to) {
      EXPECT_EQ(rows[static_cast<size_t>(c.other_row)].value, c.old_row_to) << c.name;
    }
    // No key is left on two rows.
    for (size_t a = 0; a < 10; ++a) {
      for (size_t b = a + 1; b < 10; ++b)
        EXPECT_NE(rows[a].value, rows[b].value) << c.name << ": rows " << a << " and " << b;
    }
  }
}

TEST(OptionsMenu, EscapeKeepsTheKeyAndDefaultsRestoreThemAll) {
  OptionsMenu menu = menu_at(0, 4);
  menu.input(MenuInput::accept);
  menu.input(MenuInput::back);
  EXPECT_FALSE(menu.waiting_for_key());
  EXPECT_TRUE(menu.is_open());
  EXPECT_EQ(menu.rows()[4].value, "Up");
  // Rebind two, then Defaults.
  menu.input(MenuInput::accept);
  menu.key(key("F"));
  menu.input(MenuInput::up);
  menu.input(MenuInput::accept);
  menu.key(key("F"));  // aim right takes F from fire, which gets Right
  for (int i = 0; i < 7; ++i) menu.input(MenuInput::down);
  ASSERT_EQ(menu.rows()[static_cast<size_t>(menu.selected())].label, "Defaults");
  EXPECT_EQ(menu.input(MenuInput::accept), change::keys);
  const Settings defaults;
  for (int k = 0; k < platform::game_key_count; ++k)
    EXPECT_EQ(menu.settings().keys[k], defaults.keys[k]) << k;
  EXPECT_EQ(menu.settings().volume_up_key, defaults.volume_up_key);
  EXPECT_EQ(menu.settings().volume_down_key, defaults.volume_down_key);
}

TEST(OptionsMenu, ShowsWhatTheCommandLineSetUntilThePlayerChangesIt) {
  Settings settings;
  settings.volume = 30;
  OptionsMenu menu;
  platform::CommandLineSettings command_line;
  command_line.volume = true;
  command_line.fullscreen = true;
  menu.open(settings, command_line, false);
  menu.input(MenuInput::down);
  menu.input(MenuInput::accept);  // Sound
  EXPECT_TRUE(menu.rows()[0].from_command_line);
  EXPECT_FALSE(menu.rows()[1].from_command_line);
  menu.input(MenuInput::right);
  EXPECT_FALSE(menu.rows()[0].from_command_line) << "the player's choice now";
  EXPECT_EQ(menu.settings().volume, 40);
  EXPECT_TRUE(menu.command_line().fullscreen);
}

// With a pad plugged in, Controls lists the controls' pad buttons after the
// keys; a pad row takes the next button (a key does nothing but say so, Guide
// keeps the old one), swaps a taken one, and Defaults restores them.
TEST(OptionsMenu, PadButtonsBindLikeKeysWhenAPadIsPluggedIn) {
  OptionsMenu menu;
  menu.set_pad_connected(true);
  menu.open(Settings(), {}, false);
  menu.input(MenuInput::accept);
  const std::vector<std::string> rows = labels(menu);
  ASSERT_EQ(rows.size(), 20u);
  EXPECT_EQ(rows[10], "Pad: Sail left");
  EXPECT_EQ(rows[14], "Pad: Fire a shell");
  EXPECT_EQ(menu.rows()[14].value, "a");
  for (int i = 0; i < 14; ++i) menu.input(MenuInput::down);
  struct Step {
    const char* what;
    bool key;     // a key pressed, else a pad button
    int pressed;  // scancode or SDL_GameControllerButton
    unsigned change;
    bool waiting;  // still waiting afterwards
    const char *fire, *drop;
  };
  const Step steps[] = {
      {"a key is not a button", true, key("F"), change::none, true, "a", "b"},
      {"Guide keeps the old one", false, SDL_CONTROLLER_BUTTON_GUIDE, change::none, false, "a",
       "b"},
      {"a free button", false, SDL_CONTROLLER_BUTTON_Y, change::keys, false, "y", "b"},
      {"drop's button: swapped", false, SDL_CONTROLLER_BUTTON_B, change::keys, false, "b", "y"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (!menu.waiting_for_key()) menu.input(MenuInput::accept);
    ASSERT_TRUE(menu.waiting_for_button());
    EXPECT_EQ(step.key ? menu.key(step.pressed) : menu.button(step.pressed), step.change);
    EXPECT_EQ(menu.waiting_for_key(), step.waiting);
    EXPECT_EQ(menu.rows()[14].value, step.fire);
    EXPECT_EQ(menu.rows()[15].value, step.drop);
  }
  EXPECT_EQ(menu.settings().keys[platform::key_fire], key("Up")) << "the key is untouched";
  // Defaults (after the pad rows) restores the buttons.
  for (int i = 0; i < 4; ++i) menu.input(MenuInput::down);
  ASSERT_EQ(labels(menu)[static_cast<size_t>(menu.selected())], "Defaults");
  EXPECT_EQ(menu.input(MenuInput::accept), change::keys);
  EXPECT_EQ(menu.settings().pad_buttons[platform::key_fire], SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(menu.settings().pad_buttons[platform::key_drop], SDL_CONTROLLER_BUTTON_B);
  // The pad pulled out: its rows go, the selection leaves them.
  menu.set_pad_connected(false);
  EXPECT_EQ(labels(menu).size(), 12u);
  EXPECT_EQ(menu.selected(), 0);
  EXPECT_EQ(menu.button(SDL_CONTROLLER_BUTTON_X), change::none);
}

// A settings file that cannot be saved: the top offers "Defaults" (before
// Close), which only reports the choice; the window replaces the file.
TEST(OptionsMenu, OffersDefaultsForARefusedFile) {
  struct Case {
    bool in_browser;
    std::vector<std::string> top;
    int defaults_row;
  };
  for (const Case& c : {Case{false, {"Controls", "Sound", "Picture", "Defaults", "Close"}, 3},
                        Case{true, {"Controls", "Sound", "Defaults", "Close"}, 2}}) {
    Settings settings;
    settings.volume = 60;
    OptionsMenu menu;
    menu.offer_new_file(true);
    menu.open(settings, {}, c.in_browser);
    EXPECT_EQ(labels(menu), c.top) << c.in_browser;
    for (int i = 0; i < c.defaults_row; ++i) menu.input(MenuInput::down);
    EXPECT_EQ(menu.input(MenuInput::left), change::none);
    EXPECT_EQ(menu.input(MenuInput::right), change::none);
    EXPECT_EQ(menu.input(MenuInput::accept), change::new_file);
    EXPECT_TRUE(menu.is_open());
    EXPECT_EQ(menu.settings().volume, 60) << "choosing it changes no setting";
    menu.offer_new_file(false);
    EXPECT_EQ(labels(menu).size(), c.top.size() - 1);
    EXPECT_EQ(labels(menu)[static_cast<size_t>(menu.selected())], "Close");
  }
}

TEST(OptionsMenu, PointerSelectsAndClickChooses) {
  OptionsMenu menu;
  menu.open(Settings(), {}, false);
  menu.point(2);
  EXPECT_EQ(menu.selected(), 2);
  menu.point(9);  // below the rows
  EXPECT_EQ(menu.selected(), 2);
  EXPECT_EQ(menu.click(1), change::none);
  EXPECT_EQ(menu.section(), OptionsMenu::Section::sound);
  EXPECT_EQ(menu.click(1), change::mute);
  EXPECT_TRUE(menu.settings().mute);
}

// --- Saving -------------------------------------------------------------------

struct WriteCase {
  const char* name;
  const char* text;   // the file before
  const char* after;  // the file after setting volume 40 and fire to F
};

TEST(SettingsWriter, ChangesOnlyTheChangedValuesAndKeepsEverythingElse) {
  const WriteCase cases[] = {
      {"comments and unknown lines stay", "# mine\nvolume = 100   # loud\nfoo = bar\nkey_fire=Up\n",
       "# mine\nvolume = 40   # loud\nfoo = bar\nkey_fire=F\n"},
      {"a missing setting is added at the end", "# only a comment",
       "# only a comment\nvolume = 40\nkey_fire = F\n"},
      {"CR LF line ends are kept", "volume = 70\r\nmute = no\r\n",
       "volume = 40\r\nmute = no\r\nkey_fire = F\r\n"},
      {"a byte-order mark stays", "\xEF\xBB\xBFvolume = 100\n",
       "\xEF\xBB\xBFvolume = 40\nkey_fire = F\n"},
      {"every line setting it agrees", "key_fire = Down\nkey_fire = Up#x\n",
       "key_fire = F\nkey_fire = F #x\nvolume = 40\n"},
      {"an empty value is filled", "volume =\n", "volume = 40\nkey_fire = F\n"},
      {"an empty file", "", "volume = 40\nkey_fire = F\n"},
  };
  Settings settings;
  settings.volume = 40;
  settings.keys[platform::key_fire] = key("F");
  for (const WriteCase& c : cases) {
    const std::string got = platform::settings_text_with(c.text, settings);
    EXPECT_EQ(got, c.after) << c.name;
    // Read back, the file says what was saved (a byte-order mark is the
    // reader's own case, tested with it).
    if (std::string(c.text).rfind("\xEF\xBB\xBF", 0) == 0) continue;
    std::vector<std::string> problems;
    const Settings back = platform::parse_settings("t", got, problems);
    EXPECT_EQ(back.volume, 40) << c.name;
    EXPECT_EQ(back.keys[platform::key_fire], key("F")) << c.name;
  }
  // Nothing changed: the file as it was, byte for byte.
  Settings quieter;
  quieter.volume = 40;
  EXPECT_EQ(platform::settings_text_with("volume = 40 # x\r\nfoo", quieter),
            "volume = 40 # x\r\nfoo");
  EXPECT_EQ(platform::settings_text_with("weird ==\n", Settings()), "weird ==\n");
}

TEST(SettingsWriter, SavesAtomicallyOrSaysWhyNot) {
  port_test::TempDir dir;
  const std::string path = (dir.path() / "cfg" / "tidemarrow.conf").string();
  Settings settings;
  settings.mute = true;
  std::string why;
  // A missing file starts from the commented defaults, folder and all.
  ASSERT_TRUE(platform::save_settings(path, settings, why)) << why;
  std::string text = port_test::read_file(path);
  EXPECT_NE(text.find("mute = yes"), std::string::npos);
  EXPECT_NE(text.find("# Tidemarrow settings"), std::string::npos);
  std::vector<std::string> problems;
  EXPECT_TRUE(platform::parse_settings("t", text, problems).mute);
  EXPECT_TRUE(problems.empty());
  // A hand-written file keeps its lines.
  port_test::write_file(path, "# by hand\nmute = no # quiet?\nbogus line\n");
  ASSERT_TRUE(platform::save_settings(path, settings, why)) << why;
  EXPECT_EQ(port_test::read_file(path), "# by hand\nmute = yes # quiet?\nbogus line\n");
  // A folder, or a file far too large, is refused and left alone.
  const std::string folder = (dir.path() / "folder.conf").string();
  std::filesystem::create_directories(folder);
  EXPECT_FALSE(platform::save_settings(folder, settings, why));
  EXPECT_NE(why.find("not a regular file"), std::string::npos) << why;
  const std::string huge = (dir.path() / "huge.conf").string();
  port_test::write_file(huge, std::string(2 << 20, '#'));
  EXPECT_FALSE(platform::save_settings(huge, settings, why));
  EXPECT_NE(why.find("too large"), std::string::npos) << why;
  EXPECT_EQ(std::filesystem::file_size(huge), 2u << 20);
}

// A file save_settings refuses is replaced only on the player's word: moved
// aside under a free name, kept as it was, and a good file written in its
// place; a file it can save is saved as usual and never moved.
TEST(SettingsWriter, ReplacingARefusedFileKeepsIt) {
  port_test::TempDir dir;
  Settings settings;
  settings.mute = true;
  struct Case {
    const char* name;
    void (*damage)(const std::string& path);
  };
  const Case cases[] = {
      {"folder", [](const std::string& path) { std::filesystem::create_directories(path); }},
      {"too large",
       [](const std::string& path) { port_test::write_file(path, std::string(2 << 20, 'x')); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (dir.path() / c.name / "tidemarrow.conf").string();
    std::filesystem::create_directories(dir.path() / c.name);
    std::string kept, why;
    for (const char* expected : {"tidemarrow.conf.damaged", "tidemarrow.conf.damaged-2"}) {
      c.damage(path);
      ASSERT_FALSE(platform::can_save_settings(path, why));
      ASSERT_TRUE(platform::replace_damaged_settings(path, settings, kept, why)) << why;
      EXPECT_EQ(kept, expected);
      const std::filesystem::path old = dir.path() / c.name / kept;
      if (std::string(c.name) == "folder") {
        EXPECT_TRUE(std::filesystem::is_directory(old));
      } else {
        EXPECT_EQ(std::filesystem::file_size(old), 2u << 20);
      }
      const std::string text = port_test::read_file(path);
      std::vector<std::string> problems;
      EXPECT_TRUE(platform::parse_settings("t", text, problems).mute);
      EXPECT_TRUE(problems.empty());
      EXPECT_NE(text.find("# Tidemarrow settings"), std::string::npos);
      std::filesystem::remove(path);
    }
  }
  const std::string good = (dir.path() / "good.conf").string();
  port_test::write_file(good, "# mine\nmute = no\n");
  std::string kept = "x", why;
  ASSERT_TRUE(platform::replace_damaged_settings(good, settings, kept, why)) << why;
  EXPECT_EQ(kept, "");
  EXPECT_EQ(port_test::read_file(good), "# mine\nmute = yes\n");
  EXPECT_FALSE(std::filesystem::exists(good + ".damaged"));
}

}  // namespace
