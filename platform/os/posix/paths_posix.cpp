// Where the game's files live: the running process's inputs, POSIX side
// (paths_win.cpp is the Windows twin).
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/files/paths.h"

#ifndef TM_INSTALL_DATADIR
#define TM_INSTALL_DATADIR "/usr/local/share/tidemarrow"
#endif

namespace platform {
namespace {

std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

PlaceInputs current_place_inputs(const std::string& data_dir_option) {
  namespace fs = std::filesystem;
  PlaceInputs in;
  std::error_code error;
  in.working_dir = fs::current_path(error).string();
  const fs::path exe = fs::read_symlink("/proc/self/exe", error);
  if (!error) in.exe_dir = exe.parent_path().string();
  in.installed_data = TM_INSTALL_DATADIR;
  in.data_dir_option = data_dir_option;
  in.xdg_data_home = env("XDG_DATA_HOME");
  in.xdg_config_home = env("XDG_CONFIG_HOME");
  in.home = env("HOME");
  // A relative folder is ignored (the game changes folder), as the XDG
  // rules say of their variables; HOME then comes from the user database.
  for (auto [name, value] :
       {std::pair<const char*, std::string*>{"XDG_DATA_HOME", &in.xdg_data_home},
        {"XDG_CONFIG_HOME", &in.xdg_config_home},
        {"HOME", &in.home}}) {
    if (value->empty() || (*value)[0] == '/') continue;
    in.ignored.push_back(std::string(name) + "=" + *value);
    value->clear();
  }
  if (in.home.empty()) {
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) in.home = user->pw_dir;
  }
  return in;
}

}  // namespace platform
