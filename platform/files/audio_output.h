// The audio output stage: the game's mixer feeds the backend's output, with
// the master volume and mute applied.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The mixer fills interleaved signed 16-bit stereo frames at `rate` Hz.
using MixCallback = void (*)(int16_t* out, int frames, void* user);
// Opens the output: the window backend's audio device, or the headless
// backend's virtual device driven by the virtual clock. Returns the output
// rate, or 0 when no device could be opened (the game then runs silently).
int open_audio(MixCallback mix, void* user);
// Why open_audio last gave 0, in the system's words (empty when unknown).
std::string audio_error();
void close_audio();
// Guards mixer state shared with the audio thread.
void lock_audio();
void unlock_audio();
// Master volume 0..100 and mute, applied to the output.
int audio_volume();
bool audio_muted();

// --- The platform's own ---------------------------------------------------------
// A new run: its volume and mute (command line, else settings file).
void start_audio_output(int volume, bool mute);
// The run ends: the game's mixer is gone.
void forget_mixer();
// Fills `frames` stereo frames from the game's mixer, with volume and mute
// (the backends' output calls it).
void mix_audio(int16_t* out, int frames);
void set_muted(bool muted);
void set_volume(int volume);

}  // namespace platform
