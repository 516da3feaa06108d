// The engine's own mixer, inside the sound module: one voice per sound slot,
// holding the sound file's bytes, converted to the output rate as they are
// mixed, and the mix of all playing voices into the output. Declared here for
// the sound module itself, its tests, its fuzz target and its benchmark; the
// game uses sound.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum : int {
  // Every sound file's bytes are played as unsigned 8-bit mono at this rate.
  SOUND_FILE_RATE = 11025,
  // The output rate sounds are converted to while no device has given one.
  DEFAULT_OUTPUT_RATE = 44100,
};

// --- Output -------------------------------------------------------------------
// Opens the output through the platform (once; init_sound calls it). Without
// a device, says so once on stderr and keeps mixing into nothing.
void open_sound_output();
// Closes the platform's output; after use_sound_output_rate, does nothing.
void close_sound_output();
// The rate sounds are converted to: the device's, or DEFAULT_OUTPUT_RATE.
int sound_output_rate();
// Takes `rate` as the output rate as if a device had been opened at it and
// keeps init_sound from opening one: for tests, the fuzz target and the
// benchmark, which drive mix_sounds themselves. A rate of 0 hands the
// output back to the platform: the next first init_sound opens it.
void use_sound_output_rate(int rate);

// --- Conversion -----------------------------------------------------------------
// The samples a voice of `count` bytes of unsigned 8-bit mono at
// SOUND_FILE_RATE plays at `rate`: signed 16-bit mono by linear
// interpolation, count * rate / 11025 frames (rounded down). The mixer makes
// them as it mixes; this makes them all at once.
std::vector<int16_t> convert_sound(const uint8_t* bytes, size_t count, int rate);

// --- Voices ---------------------------------------------------------------------
// Each changes mixer state under the platform's audio lock.
// Gives voice `id` a sound file's bytes, played at output rate `rate`;
// stopped, at its start. False, and the voice as it was, when they make no
// frame at that rate.
bool set_voice(int id, std::vector<uint8_t>&& bytes, int rate);
bool voice_loaded(int id);
void start_voice(int id, bool looping);  // from its start
void stop_voice(int id);                 // and rewind
void stop_all_voices();
void clear_voices();  // frees every voice's samples

// --- Mixing ---------------------------------------------------------------------
// Adds every playing voice into `frames` interleaved signed 16-bit stereo
// frames, scaled by the master volume 0..100 (0 when muted) and clamped, and
// moves the voices on: a one-shot voice stops and rewinds at its end, a
// looping one starts over.
void mix_sounds(int16_t* out, int frames, int volume);
// The platform's mix callback: mix_sounds at full volume, since the platform
// applies its master volume and mute to what the callback returns.
void sound_mix_callback(int16_t* out, int frames, void* user);

// --- Inspection -------------------------------------------------------------------
// A voice's length and play position in output frames, and whether it plays;
// 0 for an id that holds no sound.
int sound_length(int id);
int sound_position(int id);
int sound_playing(int id);
