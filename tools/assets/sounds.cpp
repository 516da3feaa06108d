// What makes each sound file the game loads, and the step that writes them
// all, in the order and under the names of the game's table.
#include "tools/assets/sounds.h"

#include <cstdio>

#include "game/data_files.h"

namespace assets {

namespace {

// What makes each of the game's sounds.
Samples make(data_files::Sound sound) {
  switch (sound) {
    case data_files::sp066:
      return make_sp066();
    case data_files::lvl1:
      return make_lvl1();
    case data_files::lvl2:
      return make_lvl2();
    case data_files::lvl3:
      return make_lvl3();
    case data_files::lvl4:
      return make_lvl4();
    case data_files::lvl5:
      return make_lvl5();
    case data_files::exp1:
      return make_exp1();
    case data_files::hweapon1:
      return make_hweapon1();
    case data_files::sonar:
      return make_sonar();
    case data_files::siren:
      return make_siren();
    case data_files::engines:
      return make_engines();
    case data_files::exp2:
      return make_exp2();
    case data_files::gameover:
      return make_gameover();
    case data_files::misscom1:
      return make_misscom1();
    case data_files::take_cover:
      return make_take_cover();
    case data_files::wind:
      return make_wind();
    case data_files::sound_count:
      break;
  }
  return {};
}

}  // namespace

bool write_sounds(const std::string& sounds_dir) {
  uint32_t seed = 1;
  for (int s = 0; s < data_files::sound_count; ++s) {
    const auto sound = static_cast<data_files::Sound>(s);
    const std::string name(data_files::kSounds[sound].name());
    const std::string path = sounds_dir + "/" + name;
    const Samples samples = make(sound);
    if (samples.empty()) {
      std::fprintf(stderr, "tm_assetgen: cannot make %s\n", name.c_str());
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
