// Tidemarrow's entry point: the platform starts the program (command line,
// data folder, settings, the window or the headless run) and plays the game.
#include "game/shell.h"
#include "platform/run/start.h"

int main(int argc, char** argv) {
  return platform::finish_run(platform::start(argc, argv, play_game));
}
