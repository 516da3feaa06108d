// Saving the player's settings (see settings_writer.h).
#include "platform/settings/settings_writer.h"

#include <SDL.h>

#include <filesystem>
#include <vector>

#include "platform/files/files.h"
#include "platform/files/paths.h"

namespace platform {
namespace {

// As the settings reader: a settings file is a few hundred bytes.
constexpr std::size_t kMaxFileBytes = 1 << 20;
// A file saved with a UTF-8 byte order mark has these three bytes before its first setting's name.
// They are skipped when that name is read but stay in the saved text.
constexpr const char* kByteOrderMark = "\xEF\xBB\xBF";

// A scancode of zero or below gives an empty text, which settings_text_with takes as nothing to
// write.
std::string key_text(int scancode) {
  return scancode > 0 ? SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode)) : "";
}

const char* yes_no(bool on) {
  return on ? "yes" : "no";
}

bool blank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

// Both sides of the comparison in settings_text_with come from here, so equal settings always give
// equal text. The order of the pairs is also the order in which settings missing from the file are
// appended.
std::vector<SettingText> settings_as_text(const Settings& settings) {
  std::vector<SettingText> out = {
      {"scale", std::to_string(settings.scale)},
      {"scaling", settings.scaling == Scaling::fit ? "fit" : "integer"},
      {"fullscreen", yes_no(settings.fullscreen)},
      {"volume", std::to_string(settings.volume)},
      {"mute", yes_no(settings.mute)},
      {"pause_on_focus_loss", yes_no(settings.pause_on_focus_loss)},
  };
  for (int k = 0; k < game_key_count; ++k)
    out.push_back({game_key_info(k).setting, key_text(settings.keys[k])});
  out.push_back({"key_volume_up", key_text(settings.volume_up_key)});
  out.push_back({"key_volume_down", key_text(settings.volume_down_key)});
  for (int k = 0; k < game_key_count; ++k)
    out.push_back({pad_setting(k), pad_button_name(settings.pad_buttons[k])});
  return out;
}

std::string settings_text_with(const std::string& text, const Settings& settings) {
  std::vector<std::string> problems;
  // Parsing the text and writing it out again compares values, not spelling: spaces or comments
  // around a value do not make it count as changed.
  const std::vector<SettingText> was = settings_as_text(parse_settings("", text, problems));
  std::vector<SettingText> changed;
  for (const SettingText& now : settings_as_text(settings)) {
    for (const SettingText& before : was) {
      // A key of none (a volume key that lost to a control) is not written.
      if (before.name == now.name && before.value != now.value && !now.value.empty())
        changed.push_back(now);
    }
  }
  // With nothing to change the text goes back byte for byte.
  if (changed.empty()) return text;
  std::vector<bool> written(changed.size(), false);
  std::string out;
  bool crlf = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    const bool last = end == std::string::npos;
    if (last) end = text.size();
    std::string line = text.substr(start, end - start);
    // The line's own end stays: "\r\n" or "\n".
    std::string tail = last ? "" : "\n";
    // The '\r' is taken off before the line is searched, so it can never become part of a value,
    // and is put back through the tail.
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
      tail.insert(tail.begin(), '\r');
      crlf = true;
    }
    size_t from = start == 0 && line.rfind(kByteOrderMark, 0) == 0 ? 3 : 0;
    const size_t equals = line.find('=', from);
    const size_t hash = line.find('#', from);
    // An '=' behind a '#' belongs to a comment, so "# volume = 70" is copied as it stands and does
    // not count as the line setting the volume.
    if (equals != std::string::npos && (hash == std::string::npos || equals < hash)) {
      while (from < equals && blank(line[from])) ++from;
      size_t name_end = equals;
      while (name_end > from && blank(line[name_end - 1])) --name_end;
      const std::string name = line.substr(from, name_end - from);
      for (size_t c = 0; c < changed.size(); ++c) {
        if (changed[c].name != name) continue;
        // Every line setting it says the same: the value goes where the old
        // one was, the comment after it stays.
        size_t value = equals + 1;
        while (value < line.size() && blank(line[value])) ++value;
        // The value ends before the comment and the blanks leading to it. For "volume = 70  #
        // loud" and a new value of 100, value is 9 and value_end 11, so two characters are
        // replaced and the line becomes "volume = 100  # loud".
        size_t value_end = hash == std::string::npos ? line.size() : hash;
        while (value_end > value && blank(line[value_end - 1])) --value_end;
        std::string replacement = changed[c].value;
        // An empty value right after the '=' gets a space before it.
        if (value == equals + 1 && value_end == value) replacement.insert(replacement.begin(), ' ');
        // A comment right after the value keeps a space before it.
        if (value_end < line.size() && !blank(line[value_end])) replacement += ' ';
        line.replace(value, value_end - value, replacement);
        written[c] = true;
      }
    }
    out += line + tail;
    // A text ending in '\n' leaves start at its size and the loop stops, so no empty line is
    // added. After a last line without one, start is past the size.
    start = end + 1;
  }
  const std::string line_end = crlf ? "\r\n" : "\n";
  for (size_t c = 0; c < changed.size(); ++c) {
    if (written[c]) continue;
    // A last line without a line end gets one first, or the added setting would run on from it.
    if (!out.empty() && out.back() != '\n') out += line_end;
    out += changed[c].name + " = " + changed[c].value + line_end;
  }
  return out;
}

// A missing file counts as one that can be saved; `why` is set only when the answer is false.
bool can_save_settings(const std::string& path, std::string& why) {
  std::string text;
  const ReadStatus read = read_file(path, kMaxFileBytes, text);
  if (read == ReadStatus::ok || read == ReadStatus::missing) return true;
  const std::string name = utf8_from_path(path_from_utf8(path).filename());
  switch (read) {
    case ReadStatus::not_regular:
      why = name + " is not a regular file";
      break;
    case ReadStatus::too_large:
      why = name + " is too large for a settings file";
      break;
    default:
      why = name + " cannot be read";
      break;
  }
  return false;
}

bool save_settings(const std::string& path, const Settings& settings, std::string& why) {
  if (!can_save_settings(path, why)) return false;
  std::error_code error;
  // Looked up before the update, because an empty text alone does not tell a missing file from an
  // empty one. Only the missing one starts from the defaults; if the lookup itself fails, the file
  // is taken to exist.
  const bool missing = !std::filesystem::exists(path_from_utf8(path), error) && !error;
  const std::string folder = utf8_from_path(path_from_utf8(path).parent_path());
  // A bare file name has no parent folder, so there is none to make.
  if (!folder.empty() && !make_folder(folder)) {
    why = "cannot create the folder " + folder;
    return false;
  }
  return update_file(
      path, kMaxFileBytes,
      [&](const std::string& current) {
        return settings_text_with(missing && current.empty() ? default_settings_text() : current,
                                  settings);
      },
      why);
}

bool replace_damaged_settings(const std::string& path, const Settings& settings, std::string& kept,
                              std::string& why) {
  kept.clear();
  std::string refused;
  if (can_save_settings(path, refused)) return save_settings(path, settings, why);
  const std::filesystem::path file = path_from_utf8(path);
  std::filesystem::path aside;
  std::error_code error;
  for (int n = 1; n <= 100; ++n) {
    std::filesystem::path candidate = file;
    candidate += n == 1 ? ".damaged" : ".damaged-" + std::to_string(n);
    // symlink_status looks at the link itself, so a link pointing nowhere still counts as a taken
    // name and is not replaced by the rename.
    if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, error))) {
      aside = candidate;
      break;
    }
  }
  const std::string name = utf8_from_path(file.filename());
  if (aside.empty()) {
    why = "no free name to keep " + name + " under";
    return false;
  }
  // The move comes before the write, since the new file needs the name the old one holds. If it
  // fails, nothing has changed yet.
  std::filesystem::rename(file, aside, error);
  if (error) {
    why = "cannot move " + name + " aside: " + error.message();
    return false;
  }
  kept = utf8_from_path(aside.filename());
  if (!replace_file(path, settings_text_with(default_settings_text(), settings), why)) {
    // The player's file goes back where it was.
    std::error_code back;
    std::filesystem::rename(aside, file, back);
    // `kept` is cleared only when the move back worked; otherwise it still names where the
    // player's file is.
    if (!back) kept.clear();
    return false;
  }
  return true;
}

}  // namespace platform
