// Where the game's files live (see paths.h).
#include "platform/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifndef TM_INSTALL_DATADIR
// Applies only when the build defines no folder itself; choose_places tries it last.
#define TM_INSTALL_DATADIR "/usr/local/share/tidemarrow"
#endif

namespace platform {
namespace {

namespace fs = std::filesystem;

// Empty until set_places runs, a state user_file detects by its empty folder names.
Places current_places;

std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The same folder, however it is spelled.
bool same_folder(const std::string& a, const std::string& b) {
  // A path that does not exist makes the comparison fail, which counts as a different folder.
  std::error_code error;
  const bool same = fs::equivalent(a, b, error);
  return !error && same;
}

// Resolves symbolic links as far as the path exists and keeps the remainder as text; if that
// fails, it only tidies the spelling. Trailing slashes go, so callers can append "/name", but a
// lone "/" stays.
std::string normal(const fs::path& path) {
  std::error_code error;
  fs::path canonical = fs::weakly_canonical(path, error);
  if (error) canonical = path.lexically_normal();
  std::string text = canonical.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// An XDG base folder: the variable when it holds an absolute path, otherwise
// the fallback under the home folder.
std::string xdg_folder(const std::string& variable, const std::string& home, const char* fallback) {
  // A relative value is ignored as if the variable were unset.
  if (!variable.empty() && variable[0] == '/') return normal(variable);
  if (home.empty()) return "";
  return normal(fs::path(home) / fallback);
}

}  // namespace

// A "graphics" folder inside is the only test; a lookup error counts as no data.
bool holds_data(const std::string& dir) {
  if (dir.empty()) return false;
  std::error_code error;
  return fs::is_directory(fs::path(dir) / "graphics", error);
}

// Works on the text alone: "../data" from "/home/u/game" gives "/home/u/data". An empty path stays
// empty.
std::string absolute_from(const std::string& base, const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  return (fs::path(base) / path).lexically_normal().string();
}

Places choose_places(const PlaceInputs& in) {
  Places out;
  std::string chosen;
  // A folder given by option is final: without data in it, data_found stays false and no other
  // candidate is tried.
  if (!in.data_dir_option.empty()) {
    chosen = normal(absolute_from(in.working_dir, in.data_dir_option));
    out.data_found = holds_data(chosen);
  } else {
    // The order is the priority, and the first with data wins. An exe in /opt/tm/bin gives
    // /opt/tm/share/tidemarrow as the third.
    const std::string candidates[] = {
        in.working_dir,
        in.exe_dir,
        in.exe_dir.empty() ? "" : normal(fs::path(in.exe_dir) / ".." / "share" / "tidemarrow"),
        in.installed_data,
    };
    for (const std::string& candidate : candidates) {
      if (holds_data(candidate)) {
        chosen = normal(candidate);
        out.data_found = true;
        break;
      }
    }
    // No folder holds the data: the working directory, as the original.
    if (chosen.empty()) chosen = normal(in.working_dir);
  }
  out.data_folder = chosen;
  out.data_is_working_dir = same_folder(chosen, in.working_dir);

  const std::string data_home = xdg_folder(in.xdg_data_home, in.home, ".local/share");
  const std::string config_home = xdg_folder(in.xdg_config_home, in.home, ".config");
  // Without a home folder the player's files stay in the working directory.
  out.user_folder = data_home.empty() ? normal(in.working_dir) : data_home + "/tidemarrow";
  out.config_folder = config_home.empty() ? normal(in.working_dir) : config_home + "/tidemarrow";
  out.config_file = out.config_folder + "/tidemarrow.conf";
  out.screenshot_folder = out.user_folder + "/screenshots";
  // user_file makes the same choice between the two folders, so change both together.
  const std::string beside = out.data_is_working_dir ? out.data_folder : out.user_folder;
  out.high_scores = beside + "/highscores.dat";
  return out;
}

PlaceInputs current_place_inputs(const std::string& data_dir_option) {
  PlaceInputs in;
  std::error_code error;
  in.working_dir = fs::current_path(error).string();
  // If the link cannot be read, exe_dir stays empty and holds_data turns down both candidates made
  // from it.
  const fs::path exe = fs::read_symlink("/proc/self/exe", error);
  if (!error) in.exe_dir = exe.parent_path().string();
  in.installed_data = TM_INSTALL_DATADIR;
  in.data_dir_option = data_dir_option;
  in.xdg_data_home = env("XDG_DATA_HOME");
  in.xdg_config_home = env("XDG_CONFIG_HOME");
  in.home = env("HOME");
  // An unset or empty HOME falls back to the user's entry in the password database.
  if (in.home.empty()) {
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) in.home = user->pw_dir;
  }
  return in;
}

void set_places(const Places& places) {
  current_places = places;
}

const Places& places() {
  return current_places;
}

std::string user_file(const char* name) {
  const std::string& folder =
      current_places.data_is_working_dir ? current_places.data_folder : current_places.user_folder;
  // Places not set: the working directory.
  if (folder.empty()) return name;
  return folder + "/" + name;
}

bool make_folder(const std::string& dir) {
  std::error_code error;
  fs::create_directories(dir, error);
  // create_directories returns false for a folder that already exists, so the result is judged by
  // what is there afterwards.
  return fs::is_directory(dir, error);
}

}  // namespace platform
