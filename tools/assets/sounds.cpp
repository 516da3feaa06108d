// The table of sound files, under the exact names the game loads, and the step
// that writes them.
#include "tools/assets/sounds.h"

#include <cstdio>

namespace assets {

namespace {

struct SoundFile {
  const char* name;
  Samples (*make)();
};

const SoundFile SOUND_FILES[] = {
    {"sp066.wav", make_sp066},
    {"lvl1.wav", make_lvl1},
    {"lvl2.wav", make_lvl2},
    {"lvl3.wav", make_lvl3},
    {"lvl4.wav", make_lvl4},
    {"lvl5.wav", make_lvl5},
    {"EXP1.WAV", make_exp1},
    {"HWEAPON1.WAV", make_hweapon1},
    {"sonar.wav", make_sonar},
    {"siren.wav", make_siren},
    {"engines.wav", make_engines},
    {"EXP2.WAV", make_exp2},
    {"GAMEOVER.WAV", make_gameover},
    {"misscom1.wav", make_misscom1},
    {"take_cover.wav", make_take_cover},
    {"wind.wav", make_wind},
};

}  // namespace

bool write_sounds(const std::string& sounds_dir) {
  uint32_t seed = 1;
  for (const SoundFile& file : SOUND_FILES) {
    const std::string path = sounds_dir + "/" + file.name;
    const Samples samples = file.make();
    if (samples.empty()) {
      std::fprintf(stderr, "tm_assetgen: cannot make %s\n", file.name);
      return false;
    }
    if (!write_wav(path, samples, seed++)) {
      std::fprintf(stderr, "tm_assetgen: cannot write %s\n", path.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace assets
