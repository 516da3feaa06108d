// Tidemarrow's entry point: reads the command line, brings the platform up
// and runs the game.
#include <cstdio>

#include "game/shell.h"
#include "game/trace.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  platform::Options options;
  const int parsed = platform::parse_command_line(argc, argv, options);
  if (parsed == 1) return 0;
  if (parsed == 3) return 0;  // STAND-IN: --version --verbose lists the files once paths land
  if (parsed != 0) return 2;
  if (!platform::open(options)) return 1;
  if (!options.trace_file.empty() && !open_trace(options.trace_file)) {
    platform::close();
    return 2;
  }
  const int code = game_main();
  close_trace();
  platform::close();
  return code;
}
