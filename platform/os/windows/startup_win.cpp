// The process as Windows starts it (see process.h): a console for its lines,
// no stretching by the system, and the command line as UTF-8.
#include <windows.h>
// shellapi.h after windows.h.
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/os/windows/win32.h"
#include "platform/run/process.h"

namespace platform {
namespace {

bool usable(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void start_process(int* argc, char*** argv) {
  // A GUI exe has no console: when started from one, its lines (--help,
  // --version, errors) go to that console, unless they are redirected.
  const bool out = usable(STD_OUTPUT_HANDLE), err = usable(STD_ERROR_HANDLE);
  if ((!out || !err) && AttachConsole(ATTACH_PARENT_PROCESS)) {
    if (!out) std::freopen("CONOUT$", "w", stdout);
    if (!err) std::freopen("CONOUT$", "w", stderr);
  }

  // The window is drawn at whole scale factors by the game; Windows must not
  // stretch (and blur) it on top.
  SetProcessDPIAware();

  // The command line as UTF-8.
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return;
  static std::vector<std::string> strings;
  static std::vector<char*> pointers;
  strings.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) strings.push_back(utf8_from_wide(wide[i]));
  LocalFree(wide);
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  *argc = count;
  *argv = pointers.data();
}

}  // namespace platform
