// The process as the operating system starts it, before the command line is
// read. One POSIX file and its Windows twin (platform/os/).
#pragma once

namespace platform {

// On Windows: attaches to the console the game was started from (the exe is
// a GUI one, so it has none of its own), marks the process DPI-aware, and
// gives the command line as UTF-8 (argv[0] first; the arguments live until
// the process ends). On POSIX systems the process needs nothing.
void start_process(int* argc, char*** argv);

}  // namespace platform
