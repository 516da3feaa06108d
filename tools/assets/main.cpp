// tm_assetgen: writes every picture and sound the game loads, drawn and
// synthesised in code, into <output>/graphics and <output>/sounds. The output
// is the same, byte for byte, on every run.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "tools/assets/pictures.h"
#include "tools/assets/sounds.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tm_assetgen OUTPUT_DIR\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::error_code error;
  for (const char* sub : {"graphics", "sounds"}) {
    std::filesystem::create_directories(out / sub, error);
    if (error) {
      std::fprintf(stderr, "tm_assetgen: cannot create %s: %s\n", (out / sub).c_str(),
                   error.message().c_str());
      return 1;
    }
  }
  if (!assets::write_pictures((out / "graphics").string())) return 1;
  if (!assets::write_sounds((out / "sounds").string())) return 1;
  return 0;
}
