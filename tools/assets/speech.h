// Spoken lines for the radio calls, rendered at build time by the espeak-ng
// speech synthesiser (a build dependency) and brought to the game's rate.
#pragma once

#include <string>

#include "tools/assets/synth.h"

namespace assets {

struct SpeechVoice {
  const char* voice;  // espeak-ng voice name, e.g. "en-us+m3"
  int words_per_minute;
  int pitch;  // 0..99
};

// Speaks `text` and returns it at SAMPLE_RATE (the synthesiser's own rate
// brought up by a whole factor through a windowed-sinc low-pass). espeak-ng
// runs from a fixed argument list (no shell); its output is read through a
// pipe and parsed strictly. Returns an empty buffer, with a message on
// stderr, when the synthesiser is missing or fails.
Samples speak(const std::string& text, const SpeechVoice& voice);

// The radio treatment: a narrow speech band, a little saturation, and a
// hiss that is only there while the voice is.
void radio_band(Samples& s, double drive, uint32_t seed);

}  // namespace assets
