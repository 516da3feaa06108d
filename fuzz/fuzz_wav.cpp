// Fuzz target for the wave file loader: any bytes loaded as a sound, and a
// loaded sound played through the mixer to its end.
#include <cstddef>
#include <cstdint>

#include "engine/sound/mixer.h"
#include "engine/sound/sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    use_sound_output_rate(DEFAULT_OUTPUT_RATE);
    return init_sound() == 1;
  }();
  if (!ready) return 0;
  const int id = load_wav_memory(data, size, 224);
  if (id >= 0) {
    play_sound(id, 0);
    int16_t out[2 * 512];
    for (int i = 0; i < 64 && sound_playing(id); ++i) mix_sounds(out, 512, 100);
  }
  // Empty the table, so that every input finds slot 0 free.
  init_sound();
  take_play_log();
  return 0;
}
