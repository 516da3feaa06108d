// What makes each sound file the game loads, and the step that writes them
// all, in the order and under the names of the game's table.
#include "tools/assets/sounds.h"

#include <cstdio>

#include "game/data_files.h"

namespace assets {

namespace {

// What makes each of the game's sounds: make_<id>() for every row of the
// game's sound table, in its order (a row without its maker does not compile).
constexpr Samples (*kMakers[data_files::sound_count])() = {
#define TM_SOUND_MAKER(id, file, kind, use) &make_##id,
    TM_SOUNDS(TM_SOUND_MAKER)
#undef TM_SOUND_MAKER
};

}  // namespace

bool write_sounds(const std::string& sounds_dir) {
  uint32_t seed = 1;
  for (int s = 0; s < data_files::sound_count; ++s) {
    const auto sound = static_cast<data_files::Sound>(s);
    const std::string name(data_files::kSounds[sound].name());
    const std::string path = sounds_dir + "/" + name;
    const Samples samples = kMakers[sound]();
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
