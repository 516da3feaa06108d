// The options screen's model (F2): its sections and rows, moving between
// them, changing a value, binding a key. Pure logic: the window draws it
// (window/options_screen.h), hands it the player's keys, buttons and clicks,
// and applies and saves what it reports changed.
//
//   Options   Controls / Sound / Picture / Close (and Defaults before Close
//             when the settings file was refused: a new one in its place)
//   Controls  the game's eight keys, the volume keys, with a pad plugged in
//             the controls' eight pad buttons, Defaults, Back
//   Sound     Volume (0-100 in tens), Sound on/off, Back
//   Picture   Fullscreen, Scaling (fit/integer), Window size, Back
//             (not in the browser: the page keeps the picture)
//
// A key row takes the next key pressed. A key kept for the window is refused;
// a key another action has is swapped with it, so no key is ever left bound
// twice. Escape while waiting keeps the old key. A pad row takes the next
// pad button the same way (Guide, the options' own, is refused; Escape or
// Guide keeps the old one).
#pragma once

#include <string>
#include <vector>

#include "platform/settings/config.h"

namespace platform {

// What the menu is told: a direction, a choice, or going back.
enum class MenuInput { up, down, left, right, accept, back };

// Which of the run's settings the command line set (it wins over the file
// for this run; the menu shows it, until the player changes that setting).
struct CommandLineSettings {
  bool scale = false, fullscreen = false, scaling = false, volume = false, mute = false;
};

struct MenuRow {
  std::string label;  // "Fire a shell"
  std::string value;  // "Up", "70", "on"; empty for a section or an action
  bool from_command_line = false;
};

// What an input changed, for the window to apply and save.
namespace menu_change {
constexpr unsigned none = 0;
constexpr unsigned keys = 1 << 0;  // a game key or a volume key
constexpr unsigned volume = 1 << 1;
constexpr unsigned mute = 1 << 2;
constexpr unsigned fullscreen = 1 << 3;
constexpr unsigned scaling = 1 << 4;
constexpr unsigned scale = 1 << 5;
constexpr unsigned closed = 1 << 6;  // the menu closed
// "Defaults" at the top, for a settings file that cannot be saved: a new
// file in its place (the old one kept).
constexpr unsigned new_file = 1 << 7;
}  // namespace menu_change

class OptionsMenu {
 public:
  enum class Section { top, controls, sound, picture };

  // Opens the menu at its top on the run's settings as they apply now
  // (`settings`' scale, fullscreen, scaling, volume and mute are the values in
  // effect, whichever source they came from). `in_browser` leaves out what
  // does not apply in the page.
  void open(const Settings& settings, const CommandLineSettings& command_line, bool in_browser);
  bool is_open() const { return open_; }
  void close() { open_ = false, waiting_ = false; }

  // The inputs; each returns the menu_change bits.
  unsigned input(MenuInput input);
  // A key pressed (SDL scancode). While waiting for a key it is bound;
  // otherwise it is nothing to the menu (the window turns keys into inputs).
  unsigned key(int scancode);
  // A pad button pressed (an SDL_GameControllerButton) while a pad row waits
  // for one: bound. Nothing to the menu otherwise.
  unsigned button(int button);
  // Whether a pad is plugged in: its rows show in Controls only then.
  void set_pad_connected(bool connected);
  // True while a pad row waits for a button.
  bool waiting_for_button() const;
  // The pointer on row `row` (selects it) or a click on it (selects and
  // accepts it). Rows outside the list are ignored.
  void point(int row);
  unsigned click(int row);

  Section section() const { return section_; }
  std::string title() const;
  std::vector<MenuRow> rows() const;
  int selected() const { return selected_; }
  bool waiting_for_key() const { return waiting_; }
  // One line under the rows: what the row does, a key refused or swapped.
  const std::string& note() const { return note_; }
  // The settings as the menu has made them.
  const Settings& settings() const { return settings_; }
  const CommandLineSettings& command_line() const { return command_line_; }
  // The sound and the picture as the window's own keys (M, the volume keys,
  // F11) left them while the menu is open.
  void update_live(int volume, bool mute, bool fullscreen) {
    settings_.volume = volume;
    settings_.mute = mute;
    settings_.fullscreen = fullscreen;
  }
  // The window's word on saving ("Saved." / "Cannot save: ..."), shown when
  // no other note is.
  void set_save_note(const std::string& note) { save_note_ = note; }
  const std::string& save_note() const { return save_note_; }
  // The settings file was refused (damaged): the top offers "Defaults",
  // which replaces it with a good one. Nothing is ever written over the
  // player's file without that choice.
  void offer_new_file(bool offer) { offer_new_file_ = offer; }
  bool offers_new_file() const { return offer_new_file_; }

 private:
  enum class Row {
    section_controls,
    section_sound,
    section_picture,
    new_file,
    close,
    game_key,  // with index
    volume_up_key,
    volume_down_key,
    pad_button,  // with index
    defaults,
    volume,
    mute,
    fullscreen,
    scaling,
    scale,
    back,
  };
  struct Entry {
    Row row;
    int index = 0;
  };
  std::vector<Entry> entries() const;
  unsigned change(const Entry& entry, int direction);  // left/right (-1/+1), accept (0)
  unsigned bind(int scancode);
  unsigned bind_button(int button);
  int* key_slot(const Entry& entry);
  void enter(Section section);

  bool open_ = false;
  bool in_browser_ = false;
  bool offer_new_file_ = false;
  bool pad_connected_ = false;
  Section section_ = Section::top;
  int selected_ = 0;
  bool waiting_ = false;
  std::string note_;
  std::string save_note_;
  Settings settings_;
  CommandLineSettings command_line_;
};

// Whether a key can be bound to an action from the menu: a key SDL knows by a
// name that reads back as the same key and can be written in the settings
// file, and not one of the window's own.
bool bindable_key(int scancode);

}  // namespace platform
