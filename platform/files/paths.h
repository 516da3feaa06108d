// Where the game's files live: the data folder that holds graphics/, sounds/
// and fonts/, the player's own files (high scores, screenshots) and the
// settings file. The game names its files relatively ("graphics/boat1.bmp");
// the entry point makes the data folder the working directory, so those names
// stay as they are, and asks here for the player's files by name.
#pragma once

#include <string>
#include <vector>

namespace platform {

// What the choice of folders depends on: gathered from the running process
// by current_place_inputs, made up by the tests.
struct PlaceInputs {
  std::string working_dir;      // absolute
  std::string exe_dir;          // the folder holding the executable; "" if unknown
  std::string installed_data;   // the compiled-in <prefix>/share/tidemarrow
  std::string data_dir_option;  // --data-dir; "" when not given
  // The environment; "" when unset.
  std::string xdg_data_home;
  std::string xdg_config_home;
  std::string home;
  std::string appdata;  // Windows: %APPDATA%; when set, the player's files live there
  // Variables set to a relative path, which are ignored ("HOME=relhome"): a
  // relative folder would name another place once the game enters its data
  // folder.
  std::vector<std::string> ignored;
};

struct Places {
  // The folder the game reads graphics/, sounds/ and fonts/ from (absolute).
  std::string data_folder;
  // false when no candidate held graphics/: the working directory is used, as
  // the original did, and missing pictures stay blank.
  bool data_found = false;
  // The data folder is the working directory: the player's files stay beside
  // the data, as in the build tree.
  bool data_is_working_dir = false;
  std::string user_folder;        // $XDG_DATA_HOME/tidemarrow (Windows: %APPDATA%\Tidemarrow)
  std::string high_scores;        // absolute path of highscores.dat
  std::string screenshot_folder;  // $XDG_DATA_HOME/tidemarrow/screenshots
  std::string config_folder;      // $XDG_CONFIG_HOME/tidemarrow
  std::string config_file;        // the default settings file in it
};

// A folder holds the game's data when graphics/ is a folder in it.
bool holds_data(const std::string& dir);

// The data folder is the first of: --data-dir; the working directory when it
// holds the data; the executable's folder when it does; <exe>/../share/tidemarrow;
// the compiled-in install folder. highscores.dat lives beside the data when
// that is the working directory, otherwise in the player's data folder.
Places choose_places(const PlaceInputs& inputs);

// The running process's inputs: its working directory, executable, the
// compiled-in install folder and the environment.
PlaceInputs current_place_inputs(const std::string& data_dir_option);

// The path of one of the player's files, e.g. user_file(places,
// "highscores.dat"): beside the data when that is the working directory,
// otherwise in the player's data folder. With no places (Places()), the name
// itself: the working directory.
std::string user_file(const Places& places, const char* name);

// Creates `dir` and its parents when missing; true when it is a folder.
bool make_folder(const std::string& dir);

// A file the run reads or writes, as the command line named it.
struct NamedFile {
  std::string what;  // "--trace", "--replay", "the high-score table" ...
  std::string path;  // absolute; "" when not given
};

// True when `a` and `b` are one file: the same name however spelt (through
// links to folders, "..", a link to the file) or, for files already there,
// the same file by another path (a hard link).
bool same_file(const std::string& a, const std::string& b);

// The first two files of `files` that are one (each given), as indexes in
// `second` and the return value; -1 when every file is its own. A file
// written over one the run reads, or two outputs on one name, would destroy
// an input or lose an output.
int find_file_named_twice(const std::vector<NamedFile>& files, int& second);

// `path` made absolute against `base` ("" stays "").
std::string absolute_from(const std::string& base, const std::string& path);

}  // namespace platform
