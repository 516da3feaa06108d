// Prints the files the asset generator writes, from the game's table of
// files, as a CMake list ("graphics/sky1.bmp;...;sounds/wind.wav"). The build
// compiles and runs it when it is configured (tools/assets/CMakeLists.txt),
// so the generator's outputs come from the table itself.
#include <cstdio>

#include "game/data_files.h"

int main() {
  const char* separator = "";
  for (const data_files::DataFile& file : data_files::kPictures) {
    std::printf("%s%s", separator, file.path);
    separator = ";";
  }
  for (const data_files::DataFile& file : data_files::kSounds) {
    std::printf("%s%s", separator, file.path);
    separator = ";";
  }
  return 0;
}
