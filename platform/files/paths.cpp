// Where the game's files live (see paths.h).
#include "platform/files/paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/files/files.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// The same folder, however it is spelled.
bool same_folder(const std::string& a, const std::string& b) {
  std::error_code error;
  const bool same = fs::equivalent(path_from_utf8(a), path_from_utf8(b), error);
  return !error && same;
}

std::string normal(const fs::path& path) {
  std::error_code error;
  fs::path canonical = fs::weakly_canonical(path, error);
  if (error) canonical = path.lexically_normal();
  std::string text = utf8_from_path(canonical);
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// An XDG base folder: the variable when it holds an absolute path, otherwise
// the fallback under the home folder (when that is absolute too).
std::string xdg_folder(const std::string& variable, const std::string& home, const char* fallback) {
  if (!variable.empty() && variable[0] == '/') return normal(path_from_utf8(variable));
  if (home.empty() || home[0] != '/') return "";
  return normal(path_from_utf8(home) / fallback);
}

}  // namespace

bool holds_data(const std::string& dir) {
  if (dir.empty()) return false;
  std::error_code error;
  return fs::is_directory(path_from_utf8(dir) / "graphics", error);
}

std::string absolute_from(const std::string& base, const std::string& path) {
  if (path.empty() || path[0] == '/' || path_from_utf8(path).is_absolute()) return path;
  return utf8_from_path((path_from_utf8(base) / path_from_utf8(path)).lexically_normal());
}

Places choose_places(const PlaceInputs& in) {
  Places out;
  std::string chosen;
  if (!in.data_dir_option.empty()) {
    chosen = normal(path_from_utf8(absolute_from(in.working_dir, in.data_dir_option)));
    out.data_found = holds_data(chosen);
  } else {
    const std::string candidates[] = {
        in.working_dir,
        in.exe_dir,
        in.exe_dir.empty() ? ""
                           : normal(path_from_utf8(in.exe_dir) / ".." / "share" / "tidemarrow"),
        in.installed_data,
    };
    for (const std::string& candidate : candidates) {
      if (holds_data(candidate)) {
        chosen = normal(path_from_utf8(candidate));
        out.data_found = true;
        break;
      }
    }
    // No folder holds the data: the working directory, as the original.
    if (chosen.empty()) chosen = normal(path_from_utf8(in.working_dir));
  }
  out.data_folder = chosen;
  out.data_is_working_dir = same_folder(chosen, in.working_dir);

  if (!in.appdata.empty()) {
    // Windows: settings, scores and screenshots in %APPDATA%\Tidemarrow.
    out.user_folder = normal(path_from_utf8(in.appdata) / "Tidemarrow");
    out.config_folder = out.user_folder;
  } else {
    const std::string data_home = xdg_folder(in.xdg_data_home, in.home, ".local/share");
    const std::string config_home = xdg_folder(in.xdg_config_home, in.home, ".config");
    // Without a home folder the player's files stay in the working directory.
    const std::string here = normal(path_from_utf8(in.working_dir));
    out.user_folder = data_home.empty() ? here : data_home + "/tidemarrow";
    out.config_folder = config_home.empty() ? here : config_home + "/tidemarrow";
  }
  out.config_file = out.config_folder + "/tidemarrow.conf";
  out.screenshot_folder = out.user_folder + "/screenshots";
  const std::string beside = out.data_is_working_dir ? out.data_folder : out.user_folder;
  out.high_scores = beside + "/highscores.dat";
  return out;
}

std::string user_file(const Places& places, const char* name) {
  const std::string& folder = places.data_is_working_dir ? places.data_folder : places.user_folder;
  // Places not set: the working directory.
  if (folder.empty()) return name;
  return folder + "/" + name;
}

bool same_file(const std::string& a, const std::string& b) {
  const fs::path first = path_from_utf8(a), second = path_from_utf8(b);
  std::error_code error;
  // Already there (links followed): one file, whatever its names.
  if (fs::equivalent(first, second, error) && !error) return true;
  // The names themselves, their folders resolved: an output not made yet, or
  // a link that an output would replace.
  const auto spelled = [](const fs::path& path) {
    return fs::path(normal(path.parent_path())) / path.filename();
  };
  if (spelled(first) == spelled(second)) return true;
  // The names with every link resolved: a link to an input.
  return normal(first) == normal(second);
}

int find_file_named_twice(const std::vector<NamedFile>& files, int& second) {
  for (size_t i = 0; i < files.size(); ++i) {
    if (files[i].path.empty()) continue;
    for (size_t j = i + 1; j < files.size(); ++j) {
      if (files[j].path.empty() || !same_file(files[i].path, files[j].path)) continue;
      second = static_cast<int>(j);
      return static_cast<int>(i);
    }
  }
  return -1;
}

bool make_folder(const std::string& dir) {
  std::error_code error;
  const fs::path folder = path_from_utf8(dir);
  fs::create_directories(folder, error);
  return fs::is_directory(folder, error);
}

}  // namespace platform
