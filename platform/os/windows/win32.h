// Windows-only helpers shared by the platform's Windows files.
#pragma once

#include <string>

namespace platform {

// UTF-8 to UTF-16 and back; "" for text that does not convert.
std::wstring wide_from_utf8(const std::string& text);
std::string utf8_from_wide(const std::wstring& text);

// Windows start-up, before the command line is read: attaches to the console
// the game was started from (the exe is a GUI one, so it has none of its
// own), marks the process DPI-aware, and gives the command line as UTF-8
// (argv[0] first). The returned arguments live until the process ends.
void start_windows_process(int* argc, char*** argv);

}  // namespace platform
