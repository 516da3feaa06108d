// Where the game's files live: the running process's inputs, Windows side
// (paths_posix.cpp is the POSIX twin). The data folder is the one beside the
// exe; the player's files go to %APPDATA%\Tidemarrow.
#include <windows.h>
// shlobj.h after windows.h.
#include <shlobj.h>

#include <filesystem>
#include <system_error>

#include "platform/files/files.h"
#include "platform/files/paths.h"
#include "platform/os/windows/win32.h"

namespace platform {

PlaceInputs current_place_inputs(const std::string& data_dir_option) {
  PlaceInputs in;
  std::error_code error;
  in.working_dir = utf8_from_path(std::filesystem::current_path(error));
  std::wstring exe(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
    if (length == 0) break;
    if (length < exe.size()) {
      exe.resize(length);
      in.exe_dir = utf8_from_path(std::filesystem::path(exe).parent_path());
      break;
    }
    if (exe.size() > 32768) break;
    exe.resize(exe.size() * 2);
  }
  in.data_dir_option = data_dir_option;
  // %APPDATA% as the environment says (the tests point it elsewhere), else
  // the roaming application data folder of the user.
  wchar_t buffer[32768];
  const DWORD length = GetEnvironmentVariableW(L"APPDATA", buffer, 32768);
  if (length > 0 && length < 32768) {
    in.appdata = utf8_from_wide(std::wstring(buffer, length));
  } else {
    PWSTR folder = nullptr;
    if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &folder) == S_OK && folder) {
      in.appdata = utf8_from_wide(folder);
    }
    CoTaskMemFree(folder);
  }
  return in;
}

}  // namespace platform
