// Sound effects and music: the 256-slot sound table, loading wave files into
// it, and playing, looping and stopping sounds by id through the mixer.
//
// Every sound's bytes are played as unsigned 8-bit mono at 11025 Hz, whatever
// its format chunk says (kept quirk: a 16-bit or stereo file plays its bytes at
// that rate and width, slower and noisier). A sound's id does not depend on
// the machine: without an output device, sounds still load and play into
// nothing.
#include "engine/sound/sound.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "engine/sound/mixer.h"
#include "engine/sound/wav.h"
#include "platform/files/files.h"

SoundSlot sound_slots[SOUND_SLOTS];

namespace {

// While set, init_sound opens the output first.
int sound_first_init = 1;

// Every play_sound call since the last take_play_log. The trace takes it
// every pass; the bound only keeps a run without a trace from growing it.
constexpr size_t MAX_PLAY_LOG = 65536;
std::vector<std::pair<int, int>> play_log;

bool valid_id(int id) {
  return id >= 0 && id < SOUND_SLOTS;
}

int find_free_slot() {
  for (int id = 0; id < SOUND_SLOTS; ++id) {
    if (sound_slots[id].state == 0) return id;
  }
  return -1;
}

}  // namespace

int init_sound() {
  if (sound_first_init) {
    sound_first_init = 0;
    open_sound_output();
  }
  clear_voices();
  for (int id = 0; id < SOUND_SLOTS; ++id) sound_slots[id] = SoundSlot{0, 0, 0, id};
  return 1;
}

namespace {

// Every sound buffer plays as 8-bit mono 11,025 Hz PCM, whatever the file
// says: a wave in another form (16-bit, stereo, 48 kHz, as recording tools
// make them) plays as noise. The player is told once per file.
void tell_about_format(const char* path, const WavFormat& f) {
  if (f.format_tag == 1 && f.channels == 1 && f.bits_per_sample == 8 && f.samples_per_sec == 11025)
    return;
  static std::set<std::string> told;
  if (!told.insert(path).second) return;
  std::fprintf(stderr,
               "tidemarrow: %s is %u-bit, %u-channel, %u Hz; every sound plays as 8-bit mono "
               "11025 Hz PCM, so it will not sound right\n",
               path, f.bits_per_sample, f.channels, static_cast<unsigned>(f.samples_per_sec));
}

}  // namespace

int load_wav(const char* path, int flags) {
  if (path == nullptr || find_free_slot() < 0) return -1;
  // Through the game's file reader: a regular file of at most
  // MAX_WAV_FILE_BYTES, or no sound.
  std::string file;
  if (platform::read_file(path, MAX_WAV_FILE_BYTES, file) != platform::ReadStatus::ok) return -1;
  const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
  WavFile wav;
  if (parse_wav(bytes, file.size(), wav)) tell_about_format(path, wav.format);
  return load_wav_memory(bytes, file.size(), flags);
}

// The buffer control flags asked for volume, pan and frequency control on a
// sound buffer; the mixer offers none of them, so they are not kept.
int load_wav_memory(const uint8_t* bytes, size_t size, int /*flags*/) {
  const int id = find_free_slot();
  if (id < 0) return -1;
  WavFile wav;
  if (!parse_wav(bytes, size, wav)) return -1;

  // From here on the slot is taken even if the sound cannot be made, so the
  // next load takes the next slot.
  SoundSlot& slot = sound_slots[id];
  slot.rate = static_cast<int>(wav.format.samples_per_sec);
  slot.size = static_cast<int>(wav.size);
  slot.state = 1;

  // Kept quirk: an empty data chunk makes no sound buffer, and that failure
  // comes after the slot was taken.
  if (!set_voice(id, std::vector<uint8_t>(wav.data, wav.data + wav.size), sound_output_rate()))
    return -1;
  return id;
}

int play_sound(int id, int flags) {
  if (play_log.size() < MAX_PLAY_LOG) play_log.emplace_back(id, flags);
  if (valid_id(id)) start_voice(id, (flags & DSBPLAY_LOOPING) != 0);
  return 1;
}

int stop_sound(int id) {
  if (valid_id(id)) stop_voice(id);
  return 1;
}

int stop_all_sounds() {
  stop_all_voices();
  return 1;
}

int shutdown_sound() {
  stop_all_sounds();
  close_sound_output();
  clear_voices();
  // A later init_sound opens the output again.
  sound_first_init = 1;
  return 1;
}

std::vector<std::pair<int, int>> take_play_log() {
  std::vector<std::pair<int, int>> taken;
  taken.swap(play_log);
  return taken;
}
