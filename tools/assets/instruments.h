// The band: each instrument renders one note (or one drum hit) into a buffer
// of its own, release tail included, for the score to mix.
#pragma once

#include <cstdint>

#include "tools/assets/synth.h"

namespace assets {

// Pitched voices: frequency in Hz and the time the note is held in seconds.
Samples brass(double hz, double held);      // bright FM brass, for tunes
Samples horn(double hz, double held);       // mellow brass, for inner lines
Samples tuba(double hz, double held);       // low brass, for the march bass
Samples strings(double hz, double held);    // bowed section, detuned saws
Samples reed(double hz, double held);       // clarinet-like lead
Samples pizzicato(double hz, double held);  // plucked bass
Samples glock(double hz, double held);      // glockenspiel bar

// Percussion. `variant` picks one of a few slightly different hits so that a
// run of them does not sound stamped out.
Samples snare(int variant);
Samples bass_drum();
Samples hihat(int variant);
Samples crash();
Samples timpani(double hz);
Samples tom(double hz);

}  // namespace assets
