// Sound effects and music: wave files loaded into a 256-slot table and played,
// looped and stopped by id, mixed by the engine's own mixer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

enum : int { SOUND_SLOTS = 256 };
enum : int { DSBPLAY_LOOPING = 1 };

struct SoundSlot {
  int state = 0;  // 0 free, 1 loaded
  int rate = 0;   // sample rate of the file's format chunk; recorded only
  int size = 0;   // bytes of sample data
  int id = 0;
};

extern SoundSlot sound_slots[SOUND_SLOTS];

int init_sound();
int load_wav(const char* path, int flags);
// load_wav on a wave file already in memory (load_wav reads the file and
// calls it): the new sound's id, or -1.
int load_wav_memory(const uint8_t* bytes, size_t size, int flags);
int play_sound(int id, int flags);
int stop_sound(int id);
int stop_all_sounds();
int shutdown_sound();

// Every play_sound call since the last take, in order, as (id, flags) pairs;
// the trace lists them per pass.
std::vector<std::pair<int, int>> take_play_log();
