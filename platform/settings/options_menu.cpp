// The options screen's model (see options_menu.h).
#include "platform/settings/options_menu.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/settings/window_keys.h"

namespace platform {
namespace {

// The volume moves in tens.
constexpr int kVolumeStep = 10;
// Window size: 0 (the largest up to 2x that fits) and 1x-16x; choosing it
// steps through auto and 1x-4x.
constexpr int kLargestScale = 16;
constexpr int kLargestChosenScale = 4;

// Covers 0, the "none" a volume key may have, and keeps negative numbers away from SDL.
std::string key_name(int scancode) {
  if (scancode <= 0) return "none";
  return SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
}

std::string on_off(bool on) {
  return on ? "on" : "off";
}

// The action's name with a capital: "Sail left".
std::string capitalised(const char* what) {
  std::string text = what;
  // 32 is the distance between the cases in ASCII: 's' is 115 and 'S' is 83. Only the first letter
  // changes.
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 32);
  return text;
}

}  // namespace

// A key is accepted only if its name, written to the settings file and read back, leads to the
// same key again.
bool bindable_key(int scancode) {
  if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= kPhysicalKeyCount) return false;
  if (reserved_key(scancode)) return false;
  // SDL gives an empty name for a scancode it has no name for, hence the test of the first
  // character as well as of the pointer.
  const char* name = SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
  // The settings file names keys by these names, and '#' starts a comment.
  if (!name || !*name || std::strchr(name, '#')) return false;
  // Looking a name up can lead to a different scancode; such a key would come back from the file
  // as another one.
  return SDL_GetScancodeFromName(name) == scancode;
}

// Starts from a clean state whatever the last visit left behind, including a wait for a key.
// pad_connected_ and offer_new_file_ are not reset here.
void OptionsMenu::open(const Settings& settings, const CommandLineSettings& command_line,
                       bool in_browser) {
  open_ = true;
  in_browser_ = in_browser;
  settings_ = settings;
  command_line_ = command_line;
  section_ = Section::top;
  selected_ = 0;
  waiting_ = false;
  note_.clear();
}

// Built afresh at each call from the section and the flags, and selected_ is an index into the
// result. Whatever changes the list therefore has to see to selected_ too, as enter() and
// set_pad_connected() do.
std::vector<OptionsMenu::Entry> OptionsMenu::entries() const {
  std::vector<Entry> out;
  switch (section_) {
    case Section::top:
      // In the browser the page keeps the picture: its size, and fullscreen
      // (which only a click or a key on the page itself may ask for).
      out = {{Row::section_controls}, {Row::section_sound}};
      // When present, Picture is at index 2; going back in input() counts on Controls, Sound and
      // Picture being 0, 1 and 2.
      if (!in_browser_) out.push_back({Row::section_picture});
      if (offer_new_file_) out.push_back({Row::new_file});
      out.push_back({Row::close});
      break;
    case Section::controls:
      // The eight controls take indices 0 to 7 and the volume keys 8 and 9, with or without a pad.
      // set_pad_connected() relies on these coming first.
      for (int k = 0; k < game_key_count; ++k) out.push_back({Row::game_key, k});
      out.push_back({Row::volume_up_key});
      out.push_back({Row::volume_down_key});
      // With a pad, its rows take 10 to 17 and move Defaults and Back from 10 and 11 to 18 and 19.
      if (pad_connected_) {
        for (int k = 0; k < game_key_count; ++k) out.push_back({Row::pad_button, k});
      }
      out.push_back({Row::defaults});
      out.push_back({Row::back});
      break;
    case Section::sound:
      out = {{Row::volume}, {Row::mute}, {Row::back}};
      break;
    case Section::picture:
      out = {{Row::fullscreen}, {Row::scaling}, {Row::scale}, {Row::back}};
      break;
  }
  return out;
}

std::string OptionsMenu::title() const {
  switch (section_) {
    case Section::controls:
      return "Options \u2014 Controls";
    case Section::sound:
      return "Options \u2014 Sound";
    case Section::picture:
      return "Options \u2014 Picture";
    case Section::top:
      break;
  }
  return "Options";
}

// Gives exactly one row for each entry, in the same order, so a row number passed to point() or
// click() is also an index into entries().
std::vector<MenuRow> OptionsMenu::rows() const {
  std::vector<MenuRow> out;
  for (const Entry& e : entries()) {
    MenuRow row;
    switch (e.row) {
      case Row::section_controls:
        row.label = "Controls";
        break;
      case Row::section_sound:
        row.label = "Sound";
        break;
      case Row::section_picture:
        row.label = "Picture";
        break;
      case Row::new_file:
        row.label = "Defaults";
        row.value = "new file (old one kept)";
        break;
      case Row::close:
        row.label = "Close";
        break;
      case Row::game_key:
        row.label = capitalised(game_key_info(e.index).what);
        row.value = key_name(settings_.keys[e.index]);
        break;
      case Row::volume_up_key:
        row.label = "Volume up";
        row.value = key_name(settings_.volume_up_key);
        break;
      case Row::volume_down_key:
        row.label = "Volume down";
        row.value = key_name(settings_.volume_down_key);
        break;
      case Row::pad_button: {
        row.label = "Pad: " + capitalised(game_key_info(e.index).what);
        const std::string name = pad_button_name(settings_.pad_buttons[e.index]);
        row.value = name.empty() ? "none" : name;
        break;
      }
      case Row::defaults:
        row.label = "Defaults";
        break;
      case Row::volume:
        row.label = "Volume";
        row.value = std::to_string(settings_.volume);
        // Marks a value that came from the command line; change() drops the mark as soon as the
        // player changes the value here.
        row.from_command_line = command_line_.volume;
        break;
      case Row::mute:
        row.label = "Sound";
        // The row shows the sound and not the mute, so the flag is turned round: mute = false
        // reads "on".
        row.value = on_off(!settings_.mute);
        row.from_command_line = command_line_.mute;
        break;
      case Row::fullscreen:
        row.label = "Fullscreen";
        row.value = on_off(settings_.fullscreen);
        row.from_command_line = command_line_.fullscreen;
        break;
      case Row::scaling:
        row.label = "Scaling";
        row.value = settings_.scaling == Scaling::fit ? "fit" : "integer";
        row.from_command_line = command_line_.scaling;
        break;
      case Row::scale:
        row.label = "Window size";
        row.value = settings_.scale == 0 ? "auto" : std::to_string(settings_.scale) + "x";
        row.from_command_line = command_line_.scale;
        break;
      case Row::back:
        row.label = "Back";
        break;
    }
    out.push_back(row);
  }
  return out;
}

// An index from the old section would point at an unrelated row in the new list, or past its end,
// so the selection starts again at the first row.
void OptionsMenu::enter(Section section) {
  section_ = section;
  selected_ = 0;
  note_.clear();
}

// Lets bind() treat the controls' keys and the two volume keys alike. The pointer leads into
// settings_, so writing through it changes the setting; rows that hold no keyboard key give null.
int* OptionsMenu::key_slot(const Entry& entry) {
  switch (entry.row) {
    case Row::game_key:
      return &settings_.keys[entry.index];
    case Row::volume_up_key:
      return &settings_.volume_up_key;
    case Row::volume_down_key:
      return &settings_.volume_down_key;
    default:
      return nullptr;
  }
}

// `direction` is -1 for left, +1 for right and 0 for choosing the row. Rows that open, close or
// start something react only to 0, so a stray left or right does nothing there. The result tells
// the caller which setting changed, and is none when the value stayed the same.
unsigned OptionsMenu::change(const Entry& entry, int direction) {
  switch (entry.row) {
    case Row::section_controls:
      if (direction == 0) enter(Section::controls);
      return menu_change::none;
    case Row::section_sound:
      if (direction == 0) enter(Section::sound);
      return menu_change::none;
    case Row::section_picture:
      if (direction == 0) enter(Section::picture);
      return menu_change::none;
    case Row::new_file:
      return direction == 0 ? menu_change::new_file : menu_change::none;
    case Row::close:
      if (direction != 0) return menu_change::none;
      close();
      return menu_change::closed;
    case Row::back:
      if (direction == 0) enter(Section::top);
      return menu_change::none;
    case Row::game_key:
    case Row::volume_up_key:
    case Row::volume_down_key:
      if (direction != 0) return menu_change::none;
      // Nothing is bound yet: the flag makes input() hold back everything but going back, and the
      // next call of key() does the binding.
      waiting_ = true;
      note_ = "Press the new key (Escape keeps " + key_name(*key_slot(entry)) + ")";
      return menu_change::none;
    case Row::pad_button:
      if (direction != 0) return menu_change::none;
      waiting_ = true;
      note_ = "Press the new button on the pad (Escape or Guide keeps " +
              pad_button_name(settings_.pad_buttons[entry.index]) + ")";
      return menu_change::none;
    case Row::defaults: {
      if (direction != 0) return menu_change::none;
      // A fresh Settings holds the defaults. Only keys and buttons are taken from it, so volume,
      // picture and the rest stay as the player has them.
      const Settings defaults;
      std::copy(std::begin(defaults.keys), std::end(defaults.keys), std::begin(settings_.keys));
      settings_.volume_up_key = defaults.volume_up_key;
      settings_.volume_down_key = defaults.volume_down_key;
      std::copy(std::begin(defaults.pad_buttons), std::end(defaults.pad_buttons),
                std::begin(settings_.pad_buttons));
      note_ = pad_connected_ ? "The keys and buttons are the game's own again"
                             : "The keys are the game's own again";
      // The same flag stands for keyboard keys and pad buttons.
      return menu_change::keys;
    }
    case Row::volume: {
      // Right steps up to the next ten, left down to the one before (a volume
      // off the tens, from the file, comes onto them); choosing it steps up,
      // and from 100 back to 0.
      const int now = settings_.volume;
      // The divisions drop the remainder. From 45, up is (4 + 1) * 10 = 50 and down is (54 / 10 -
      // 1) * 10 = 40; from 40 they give 50 and 30.
      const int up = std::min(100, (now / kVolumeStep + 1) * kVolumeStep);
      const int down = std::max(0, ((now + kVolumeStep - 1) / kVolumeStep - 1) * kVolumeStep);
      // Reads as: left takes `down`; right, or choosing below 100, takes `up`; choosing at 100
      // takes 0.
      const int volume = direction < 0 ? down : direction > 0 || now < 100 ? up : 0;
      // Right at 100 and left at 0 end here, before the command line's mark is dropped.
      if (volume == now) return menu_change::none;
      settings_.volume = volume;
      command_line_.volume = false;
      return menu_change::volume;
    }
    case Row::mute:
      // Ignores `direction`: left, right and choosing all turn it over.
      settings_.mute = !settings_.mute;
      command_line_.mute = false;
      return menu_change::mute;
    case Row::fullscreen:
      settings_.fullscreen = !settings_.fullscreen;
      command_line_.fullscreen = false;
      return menu_change::fullscreen;
    case Row::scaling:
      settings_.scaling = settings_.scaling == Scaling::fit ? Scaling::integer : Scaling::fit;
      command_line_.scaling = false;
      return menu_change::scaling;
    case Row::scale: {
      int scale = settings_.scale;
      if (direction == 0) {
        // Choosing goes 0, 1, 2, 3, 4 and back to 0. A larger size, such as 8 from the file, also
        // goes to 0.
        scale = scale >= kLargestChosenScale ? 0 : scale + 1;
      } else {
        // Left and right reach the whole range up to 16 and stop at its ends instead of wrapping.
        scale = std::clamp(scale + direction, 0, kLargestScale);
      }
      if (scale == settings_.scale) return menu_change::none;
      settings_.scale = scale;
      command_line_.scale = false;
      return menu_change::scale;
    }
  }
  return menu_change::none;
}

// The first test in the switch's way is the wait: while it lasts the selection cannot move, which
// bind() and bind_button() need, as they look up the row to change through selected_.
unsigned OptionsMenu::input(MenuInput input) {
  if (!open_) return menu_change::none;
  if (waiting_) {
    // Only going back is an input while a key is awaited: it keeps the key.
    if (input == MenuInput::back) {
      waiting_ = false;
      note_.clear();
    }
    return menu_change::none;
  }
  const std::vector<Entry> list = entries();
  const int count = static_cast<int>(list.size());
  switch (input) {
    case MenuInput::up:
      // Adding count keeps the left side of % from going negative: from row 0 of 5 it is (0 + 4) %
      // 5 = 4, the last row.
      selected_ = (selected_ + count - 1) % count;
      note_.clear();
      return menu_change::none;
    case MenuInput::down:
      selected_ = (selected_ + 1) % count;
      note_.clear();
      return menu_change::none;
    case MenuInput::left:
      return change(list[static_cast<size_t>(selected_)], -1);
    case MenuInput::right:
      return change(list[static_cast<size_t>(selected_)], +1);
    case MenuInput::accept:
      return change(list[static_cast<size_t>(selected_)], 0);
    case MenuInput::back:
      if (section_ == Section::top) {
        close();
        return menu_change::closed;
      }
      {
        // Back at the top, on the section just left.
        const Section left = section_;
        // enter() overwrites section_ and sets the selection to 0, so the section is saved before
        // it and the row chosen after it.
        enter(Section::top);
        selected_ = left == Section::controls ? 0 : left == Section::sound ? 1 : 2;
      }
      return menu_change::none;
  }
  return menu_change::none;
}

// Takes the key meant for the row being changed. Any key given here is a candidate for binding,
// Escape included, so a caller has to send Escape as MenuInput::back for it to keep the old one.
unsigned OptionsMenu::key(int scancode) {
  if (!open_ || !waiting_) return menu_change::none;
  if (waiting_for_button()) {
    // A keyboard key cannot answer a wait for a pad button: the note is renewed and the wait goes
    // on.
    note_ =
        "Press a button on the pad (Escape keeps " +
        pad_button_name(settings_.pad_buttons[entries()[static_cast<size_t>(selected_)].index]) +
        ")";
    return menu_change::none;
  }
  return bind(scancode);
}

// There is one waiting_ flag for keys and buttons; the kind of the selected row tells which of the
// two is awaited.
bool OptionsMenu::waiting_for_button() const {
  if (!open_ || !waiting_) return false;
  const std::vector<Entry> list = entries();
  return list[static_cast<size_t>(selected_)].row == Row::pad_button;
}

// Can be called while the menu is closed; then only the flag changes, and the next entries()
// follows it.
void OptionsMenu::set_pad_connected(bool connected) {
  if (connected == pad_connected_) return;
  const bool in_controls = open_ && section_ == Section::controls;
  // The rows below the keys come and go: the selection stays on a key row,
  // or goes to the first row.
  if (in_controls && selected_ >= game_key_count + 2) {
    // Rows from 8 + 2 = 10 on are about to shift or vanish. Ending the wait matters for a pad row,
    // since selected_ would no longer stand for the button being changed.
    selected_ = 0;
    waiting_ = false;
    note_.clear();
  }
  // Set last, after the selection has been moved off the rows that this flag adds or removes.
  pad_connected_ = connected;
}

// Presses are ignored unless a pad row is waiting, so the caller can pass on every button.
unsigned OptionsMenu::button(int button) {
  if (!waiting_for_button()) return menu_change::none;
  return bind_button(button);
}

// Expects the selected row to be a pad row, which button() has checked; otherwise `index` would
// not name a control's button.
unsigned OptionsMenu::bind_button(int button) {
  const int key = entries()[static_cast<size_t>(selected_)].index;
  if (button == SDL_CONTROLLER_BUTTON_GUIDE) {
    waiting_ = false;
    note_.clear();
    return menu_change::none;
  }
  if (pad_button_name(button).empty()) {
    // waiting_ stays set, so the next press is tried for the same control.
    note_ = "That button cannot be saved in the settings; press another button";
    return menu_change::none;
  }
  waiting_ = false;
  note_.clear();
  const int old = settings_.pad_buttons[key];
  if (old == button) return menu_change::none;
  // A button another control has goes to it in exchange: never one button
  // for two.
  for (int other = 0; other < game_key_count; ++other) {
    // With fire on a and drop on b, giving b to fire hands a to drop. If fire had no button, drop
    // is left with none, and the note says so.
    if (other == key || settings_.pad_buttons[other] != button) continue;
    settings_.pad_buttons[other] = old;
    note_ = pad_button_name(button) + " was for " + game_key_info(other).what + ", which now has " +
            (old < 0 ? "none" : pad_button_name(old));
  }
  settings_.pad_buttons[key] = button;
  return menu_change::keys;
}

// Each refusal leaves waiting_ set and explains itself in note_, so the player can simply press
// another key. The volume keys take part in the exchange together with the controls.
unsigned OptionsMenu::bind(int scancode) {
  const std::vector<Entry> list = entries();
  int* slot = key_slot(list[static_cast<size_t>(selected_)]);
  // Null when the selected row holds no keyboard key; nothing is changed then.
  if (!slot) return menu_change::none;
  if (const char* use = reserved_use(scancode)) {
    note_ = key_name(scancode) + " is kept for " + use + "; press another key";
    return menu_change::none;
  }
  if (!bindable_key(scancode)) {
    note_ = "That key cannot be saved in the settings; press another key";
    return menu_change::none;
  }
  waiting_ = false;
  // Read before *slot is overwritten, since the key's former owner is to receive this value.
  const int old = *slot;
  if (old == scancode) {
    note_.clear();
    return menu_change::none;
  }
  // A key another action has goes to it in exchange: never one key for two.
  std::vector<int*> others;
  // Pointers to the fields themselves, so that the loop can leave out the slot being changed and
  // write the exchanged key in place.
  for (int& k : settings_.keys) others.push_back(&k);
  others.push_back(&settings_.volume_up_key);
  others.push_back(&settings_.volume_down_key);
  note_.clear();
  for (int* other : others) {
    if (other == slot || *other != scancode) continue;
    if (old <= 0) {
      // A volume key of none has nothing to give in exchange.
      waiting_ = true;
      // waiting_ was cleared above and has to be set again for another try. No key has been
      // written yet, so the settings are as before.
      note_ = key_name(scancode) + " is taken; press another key";
      return menu_change::none;
    }
    *other = old;
    std::string whose;
    for (int k = 0; k < game_key_count; ++k) {
      // The address tells which control owned the key; no match leaves `whose` empty and means it
      // was one of the two volume keys.
      if (other == &settings_.keys[k]) whose = game_key_info(k).what;
    }
    if (whose.empty()) whose = other == &settings_.volume_up_key ? "volume up" : "volume down";
    note_ = key_name(scancode) + " was for " + whose + ", which now has " + key_name(old);
  }
  *slot = scancode;
  return menu_change::keys;
}

// Follows the pointer over the rows without choosing anything. It does nothing during a wait,
// because the awaited key or button goes to the selected row.
void OptionsMenu::point(int row) {
  if (!open_ || waiting_) return;
  const int count = static_cast<int>(entries().size());
  // Leaving early for the row already selected keeps the note on show while the pointer moves
  // about within that row.
  if (row < 0 || row >= count || row == selected_) return;
  selected_ = row;
  note_.clear();
}

// The same as selecting the row and choosing it, so a click on Volume goes up a step, and from 100
// to 0. A row number outside the list is ignored.
unsigned OptionsMenu::click(int row) {
  if (!open_ || waiting_) return menu_change::none;
  const int count = static_cast<int>(entries().size());
  if (row < 0 || row >= count) return menu_change::none;
  selected_ = row;
  return input(MenuInput::accept);
}

}  // namespace platform
